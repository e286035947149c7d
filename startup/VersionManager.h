#pragma once

#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"
#include "scripting/LuaManager.h"
#include "startup/DownloadManager.h"
#include "startup/UIManager.h"

// Keeps the content current: installed and latest versions, the version check.
class VersionManager : public Manager {
 public:
  engine::Ref<Norvane::LuaManager> luaManager;
  engine::Ref<UIManager> uiManager;
  engine::Ref<DownloadManager> downloadManager;
  void inject(const engine::Injector& in) {
    in.Fill(luaManager);
    in.Fill(uiManager);
    in.Fill(downloadManager);
  }
};
