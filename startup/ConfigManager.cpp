#include "startup/ConfigManager.h"

#include "core/AppConst.h"
#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/Util.h"
#include "engine/io/TextFile.h"

void ConfigManager::Init() {
  Manager::Init();
  configPath = Util::DataPath() + "Config.txt";
  configDic.Clear();
  Messenger::AddListener(GameEvent2::begin_read_config, this, &ConfigManager::ReadConfig);
}

void ConfigManager::Release() {
  Manager::Release();
  Messenger::RemoveListener(GameEvent2::begin_read_config, this, &ConfigManager::ReadConfig);
}

void ConfigManager::ReadConfig() {
  if (Norvane::AppConst::IsUseEditorRes)
    configPath = Norvane::AppConst::EditorResPath() + "/Config.txt";
  KeyValueFile::ReadInto(configPath, configDic);
}

std::optional<std::string> ConfigManager::GetValue(const std::string& key) const {
  return configDic.Get(key);
}

void ConfigManager::SetValue(const std::string& key, std::optional<std::string> value) {
  auto breaks = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  if (breaks(key) || (value && breaks(*value)))
    throw SettingError("a setting cannot hold a line break: " + engine::io::Quoted(key));
  if (key.find('-') != std::string::npos)
    throw SettingError("a setting's key cannot hold \"-\": " + engine::io::Quoted(key));
  configDic.Set(key, std::move(value));
}

void ConfigManager::WriteConfig() { KeyValueFile::Write(configPath, configDic); }
