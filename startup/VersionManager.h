#pragma once

#include <string>

#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"
#include "scripting/LuaManager.h"
#include "startup/DownloadManager.h"
#include "startup/KeyValueFile.h"
#include "startup/UIManager.h"

// Keeps the content current: the installed versions in "Version.txt" and the version check.
class VersionManager : public Manager {
 public:
  engine::Ref<Norvane::LuaManager> luaManager;
  engine::Ref<UIManager> uiManager;
  engine::Ref<DownloadManager> downloadManager;
  bool isDownding = false;
  std::string versionPath;
  KeyValueTable versionDic;
  KeyValueTable needVersion;

  void inject(const engine::Injector& in) {
    in.Fill(luaManager);
    in.Fill(uiManager);
    in.Fill(downloadManager);
  }

  void Init() override;
  void Release() override;
  void ReadVersion();
  // Replaces the file atomically with the installed versions.
  void WriteVersion();
  void SetVersionAndNeedVersion();
  void OnBeginVersionUpate();
};
