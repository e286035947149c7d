#include "startup/VersionManager.h"

#include "core/AppConst.h"
#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/Util.h"

using Norvane::AppConst;

void VersionManager::Init() {
  Manager::Init();
  versionPath = Util::DataPath() + "Version.txt";
  versionDic.Clear();
  needVersion.Clear();
  Messenger::AddListener(GameEvent2::BeginUpdateVersion, this,
                         &VersionManager::OnBeginVersionUpate);
}

void VersionManager::Release() {
  Manager::Release();
  Messenger::RemoveListener(GameEvent2::BeginUpdateVersion, this,
                            &VersionManager::OnBeginVersionUpate);
}

void VersionManager::ReadVersion() {
  if (AppConst::IsUseEditorRes) versionPath = AppConst::EditorResPath() + "/Version.txt";
  KeyValueFile::ReadInto(versionPath, versionDic);
}

void VersionManager::WriteVersion() { KeyValueFile::Write(versionPath, versionDic); }

void VersionManager::SetVersionAndNeedVersion() {
  for (const auto& [key, value] : versionDic.entries()) needVersion.Set(key, value);
}

void VersionManager::OnBeginVersionUpate() {
  ReadVersion();
  if (AppConst::IsUseEditorRes) SetVersionAndNeedVersion();
  if (AppConst::UpdateMode) {
    Util::LogError("the version check against the resource server is not available yet");
    return;
  }
  if (!AppConst::IsUseEditorRes) SetVersionAndNeedVersion();
  Messenger::Broadcast<>(GameEvent2::OnUpdataComplete);
  Messenger::Broadcast<>(GameEvent2::EndUpdateVersion);
}
