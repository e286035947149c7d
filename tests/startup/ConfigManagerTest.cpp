/*
 * Checks how ConfigManager reads, changes and writes its key-value text file. Reading is triggered
 * by the begin_read_config broadcast, while SetValue and WriteConfig are called directly, so the
 * tests write a file, broadcast, and then compare values and file contents.
 */
#include "startup/ConfigManager.h"

#include "core/GameEvent2.h"
#include "engine/scene/Scene.h"
#include "tests/startup/StartupFixture.h"

namespace {

using namespace startuptest;

class ConfigManagerTest : public StartupTest {
 protected:
  ConfigManager& NewManager() {
    return h.scene().CreateObject("managers").AddComponent<ConfigManager>();
  }
  fs::path file() const { return data() / "Config.txt"; }
};

TEST_F(ConfigManagerTest, ReadChangeWriteAndReadAgain) {
  // A line is split at its minus signs and only the second piece is the value, so "k-v-w" gives
  // "v" and the rewritten file has "k-v".
  Write(file(), "language-40\r\nk-v-w\r\n");
  ConfigManager& config = NewManager();
  EXPECT_EQ(config.configPath, file().string());
  Messenger::Broadcast<>(GameEvent2::begin_read_config);
  EXPECT_EQ(config.GetValue("language"), "40");
  EXPECT_EQ(config.GetValue("k"), "v");
  EXPECT_EQ(config.GetValue("absent"), std::nullopt);

  config.SetValue("language", "41");
  // An unset value is written as "x-" and therefore reads back as an empty string.
  config.SetValue("x", std::nullopt);
  config.WriteConfig();
  EXPECT_EQ(Read(file()), "language-41\nk-v\nx-\n");
  EXPECT_EQ(FilesUnder(data()), Lines{"Config.txt"});  // no sibling left behind

  ConfigManager& again = NewManager();
  // Detaches the first manager, so the next broadcast is read by `again` and not by `config` too.
  Messenger::RemoveListener(GameEvent2::begin_read_config, &config, &ConfigManager::ReadConfig);
  Messenger::Broadcast<>(GameEvent2::begin_read_config);
  EXPECT_EQ(again.GetValue("x"), "");
  EXPECT_EQ(again.GetValue("language"), "41");
}

TEST_F(ConfigManagerTest, SetValueRefusesWhatTheFileCannotHold) {
  ConfigManager& config = NewManager();
  config.SetValue("keep", "1");
  const std::pair<std::string, std::optional<std::string>> refused[] = {
      {"a\nb", "1"}, {"a\rb", "1"}, {"a", "line\nbreak"}, {"a", "cr\r"}, {"a-b", "1"},
  };
  for (const auto& [key, value] : refused) {
    SCOPED_TRACE(key + "=" + value.value_or("null"));
    EXPECT_THROW(config.SetValue(key, value), ConfigManager::SettingError);
  }
  // A refused pair must leave the table alone: only "keep" is in it.
  EXPECT_EQ(config.configDic.size(), 1u);
  config.SetValue("a", "x-y");  // a minus in a value is the caller's: it reads back as "x"
  EXPECT_EQ(config.GetValue("a"), "x-y");
}

TEST_F(ConfigManagerTest, FailedWriteReachesTheCallerAndKeepsTheFile) {
  Write(file(), "a-1\n");
  ConfigManager& config = NewManager();
  Messenger::Broadcast<>(GameEvent2::begin_read_config);
  config.SetValue("a", "2");
  config.configPath = (data() / "missing-folder" / "Config.txt").string();
  // The folder doesn't exist, so the write throws; the changed value stays in memory and the
  // earlier file stays intact.
  EXPECT_THROW(config.WriteConfig(), engine::io::FileError);
  EXPECT_EQ(config.GetValue("a"), "2");
  EXPECT_EQ(Read(file()), "a-1\n");
  EXPECT_EQ(FilesUnder(data()), Lines{"Config.txt"});
}

TEST_F(ConfigManagerTest, MissingFileIsLoggedByTheBusAndLeavesTheTableEmpty) {
  ConfigManager& config = NewManager();
  // The read error doesn't reach this caller, because the bus catches and logs it.
  Messenger::Broadcast<>(GameEvent2::begin_read_config);
  EXPECT_TRUE(h.logs().Contains("broadcast error:"));
  EXPECT_EQ(config.configDic.size(), 0u);
}

}  // namespace
