#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "core/Manager.h"
#include "startup/KeyValueFile.h"

// The settings file "Config.txt" of the data folder as a table of texts. Read once on
// "begin_read_config"; scripts change values and write the whole table back.
class ConfigManager : public Manager {
 public:
  class SettingError : public std::invalid_argument {
   public:
    using std::invalid_argument::invalid_argument;
  };

  std::string configPath;
  KeyValueTable configDic;

  void Init() override;
  void Release() override;
  void ReadConfig();
  std::optional<std::string> GetValue(const std::string& key) const;
  // Refuses line breaks in keys and values and "-" in keys: the file could not hold them.
  void SetValue(const std::string& key, std::optional<std::string> value);
  // Replaces the file atomically; an error reaches the caller and the table is unchanged.
  void WriteConfig();
};
