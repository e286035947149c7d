#include "startup/FirstRunExtraction.h"

#include "core/ServiceContext.h"
#include "core/Util.h"
#include "core/UtilCs.h"
#include "tests/startup/StartupFixture.h"

namespace {

using Norvane::GameManager;
using namespace startuptest;

class FirstRunExtractionTest : public StartupTest {
 protected:
  // The messages a complete extraction of BuildPackage's content sends, `total` being the
  // progress total, then the rest of the start-up.
  Lines ExpectedTrace(int total) const {
    const std::string prefix = "ExtractFileUpdate:release file:";
    Lines lines{"StartGame", "OpenPanel:Common/UI/ReleaseOrUpdate/ReleaseOrUpdate",
                "BeginExtractFile"};
    int done = 0;
    auto file = [&](const std::string& path, int size) {
      done += size;
      lines.push_back(prefix + Util::md5(path));
      lines.push_back(fmt::format("ExtractFileProgress:{},{}", done, total));
    };
    lines.push_back(prefix + "files.txt");
    file("Common/Lua/lua/Logic/Game.lua", 10);
    file("Common/data/blob.bin", 3000);
    lines.push_back(prefix + "files.txt");
    file("Extra/readme.txt", 7);
    for (const char* name : {"Config.txt", "Version.txt"})
      lines.push_back(prefix + Util::md5(name));
    for (const char* tail : {"UpdateMessage:释放完成！！！！！", "begin_read_config",
                             "BeginUpdateVersion", "OnUpdataComplete", "EndUpdateVersion"})
      lines.push_back(tail);
    return lines;
  }

  // The data folder holds exactly the packaged files but the Android index, byte for byte.
  void ExpectIdenticalCopy() {
    Lines expected = FilesUnder(packaged());
    std::erase(expected, "forAndriodFiles.txt");
    ASSERT_EQ(FilesUnder(data()), expected);
    for (const std::string& file : expected)
      EXPECT_EQ(Read(data() / file), Read(packaged() / file)) << file;
  }
};

TEST_F(FirstRunExtractionTest, DesktopFirstRunCopiesEverythingThenStarts) {
  BuildPackage();
  Write(data() / "old.txt", "from an earlier install");  // no Common/: extracted again
  int total = UtilCs::GetDirectoryLength(packaged().string());
  Start(true);
  ASSERT_TRUE(StepUntil("EndUpdateVersion"));
  EXPECT_EQ(trace->lines, ExpectedTrace(total));
  ExpectIdenticalCopy();
  auto* game = GetComponent2<GameManager>();
  EXPECT_EQ(game->allNeedExtractFile, total);
  EXPECT_EQ(game->curExtractFile, 3017);
  EXPECT_TRUE(GameManager::initialize);
  EXPECT_EQ(OtherErrors(h.logs()), Lines{});
}

TEST_F(FirstRunExtractionTest, AndroidFirstRunReadsThePackageByRequest) {
  BuildPackage();
  h.engine().device().platform = engine::Platform::Android;
  Start(true);
  ASSERT_TRUE(StepUntil("EndUpdateVersion"));
  EXPECT_EQ(Read(packaged() / "forAndriodFiles.txt"), "Common-Extra;3017");
  EXPECT_EQ(trace->lines, ExpectedTrace(3017));
  ExpectIdenticalCopy();
  EXPECT_EQ(OtherErrors(h.logs()), Lines{});
}

TEST_F(FirstRunExtractionTest, FailedExtractionStopsTheStartUp) {
  struct Row {
    const char* name;
    bool android;
    std::function<void(const fs::path&)> spoil;
    const char* reason;
  };
  const Row rows[] = {
      {"missing packaged file", false,
       [](const fs::path& root) { fs::remove(root / "Extra/readme.txt"); }, "readme.txt"},
      {"missing packaged file, Android", true,
       [](const fs::path& root) { fs::remove(root / "Extra/readme.txt"); }, "readme.txt"},
      {"files.txt line of two fields", false,
       [](const fs::path& root) { Write(root / "Extra/files.txt", "Extra/readme.txt|7\n"); },
       "Extra/files.txt line 1 refused"},
      {"files.txt size not a number", false,
       [](const fs::path& root) {
         Write(root / "Extra/files.txt", "Extra/readme.txt|00|7\n\nExtra/readme.txt|00|x7\n");
       },
       "Extra/files.txt line 2 refused"},
      {"index without a total", true,
       [](const fs::path& root) { Write(root / "forAndriodFiles.txt", "Common-Extra"); },
       "forAndriodFiles.txt is malformed"},
      {"index total not a number", true,
       [](const fs::path& root) { Write(root / "forAndriodFiles.txt", "Common;12ab"); },
       "forAndriodFiles.txt is malformed"},
      {"missing Config.txt", false, [](const fs::path& root) { fs::remove(root / "Config.txt"); },
       "Config.txt"},
      {"missing Config.txt, Android", true,
       [](const fs::path& root) { fs::remove(root / "Config.txt"); }, "Config.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(dir_.path());
    fs::create_directories(persistent());
    GameManager::ResetForTests();
    h.logs().Clear();
    BuildPackage();
    row.spoil(packaged());
    {
      fixtures::ShellHarness shell;  // a fresh process
      RegisterComponents(shell.engine().components());
      shell.engine().device().persistentDataPath = persistent().string();
      shell.engine().device().dataPath = package().string();
      if (row.android) shell.engine().device().platform = engine::Platform::Android;
      MessageTrace ear;
      nlohmann::json scene = nlohmann::json::parse(R"([{"name": "GameManager", "components": [
          {"type": "Main", "fields": {"isEditorRes": false, "isUpdateModel": false,
           "isReleaseResMode": true}}]}])");
      engine::SceneLoader::Instantiate(shell.engine(), scene);
      for (int i = 0; i < 60; ++i) {
        shell.Step();
        if (row.android) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      // Only the extraction's own line: the package has no bundles and the scene no
      // interface root, which the bundle manager and the panels report on their own.
      std::vector<std::string> errors;
      for (const std::string& e : shell.logs().Messages(engine::LogType::Error))
        if (e.rfind("uri LoadFromFile error:", 0) != 0 && e.rfind("UIManager:", 0) != 0)
          errors.push_back(e);
      ASSERT_EQ(errors.size(), 1u) << fmt::format("{}", fmt::join(errors, "\n"));
      EXPECT_EQ(errors[0].rfind("extraction failed: ", 0), 0u) << errors[0];
      EXPECT_NE(errors[0].find(row.reason), std::string::npos) << errors[0];
      EXPECT_TRUE(ear.Has("BeginExtractFile"));
      EXPECT_FALSE(ear.Has("UpdateMessage:释放完成！！！！！"));
      EXPECT_FALSE(ear.Has("begin_read_config"));
      EXPECT_FALSE(fs::exists(data() / "Version.txt"));
      EXPECT_FALSE(GameManager::initialize);
    }
  }
}

TEST_F(FirstRunExtractionTest, PathsLeavingTheDataFolderAreRefused) {
  for (const char* line :
       {"../x|d41d8cd98f00b204e9800998ecf8427e|1", "/abs|..|1", "Common/../../x|00|1"}) {
    SCOPED_TRACE(line);
    fs::remove_all(dir_.path());
    fs::create_directories(persistent());
    GameManager::ResetForTests();
    BuildPackage();
    Write(package() / "x", "outside");  // what "../x" would reach from the packaged root
    Write(packaged() / "Extra/files.txt", std::string(line) + "\n");
    fixtures::ShellHarness shell;
    RegisterComponents(shell.engine().components());
    shell.engine().device().persistentDataPath = persistent().string();
    shell.engine().device().dataPath = package().string();
    nlohmann::json scene = nlohmann::json::parse(R"([{"name": "GameManager", "components": [
        {"type": "Main", "fields": {"isEditorRes": false, "isUpdateModel": false,
         "isReleaseResMode": true}}]}])");
    engine::SceneLoader::Instantiate(shell.engine(), scene);
    shell.Step(10);
    EXPECT_TRUE(shell.logs().Contains("Extra/files.txt line 1 refused"));
    EXPECT_EQ(FilesUnder(persistent()),
              (Lines{"brakkor/Common/Lua/lua/Logic/Game.lua", "brakkor/Common/data/blob.bin",
                     "brakkor/Common/files.txt", "brakkor/Extra/files.txt"}));
    EXPECT_FALSE(fs::exists("/abs"));
  }
}

}  // namespace
