/*
 * Starts the shell on a freshly built package and checks what the first-run extraction sends,
 * copies, logs and leaves behind, on desktop and on Android. The first fixture derives the
 * expected messages from the package's own lists, then spoils the package in various ways and
 * expects one error and a stopped start-up. The second fixture puts files, folders or links where
 * the data folder's own files belong and compares the outcome of a first or later start.
 * GameManager keeps static state, so a test that starts several shells resets it and the folders
 * before each row.
 */
#include "startup/FirstRunExtraction.h"

#include "core/ServiceContext.h"
#include "core/Util.h"
#include "core/UtilCs.h"
#include "engine/io/TextFile.h"
#include "startup/MessageBoxCsCtrl.h"
#include "startup/UIManager.h"
#include "tests/startup/StartupFixture.h"

namespace {

using Norvane::GameManager;
using namespace startuptest;

class FirstRunExtractionTest : public StartupTest {
 protected:
  // The messages a complete extraction of the built package sends, model by model as the
  // lists name their files, `total` being the progress total, then the rest of the start-up.
  Lines ExpectedTrace(int total, const Lines& models) const {
    // Except for the lists themselves, a released file is announced by the md5 of its path, not by
    // the path.
    const std::string prefix = "ExtractFileUpdate:release file:";
    Lines lines{"StartGame", "OpenPanel:Common/UI/ReleaseOrUpdate/ReleaseOrUpdate",
                "BeginExtractFile"};
    // The byte count runs on across the models; it does not restart with each list.
    int done = 0;
    for (const std::string& model : models) {
      lines.push_back(prefix + "files.txt");
      for (const std::string& line :
           engine::io::SplitLines(Read(packaged() / model / "files.txt"))) {
        // A list line has three fields split by '|', with the path first and the size last.
        // "Extra/readme.txt|00|7" gives the path "Extra/readme.txt" and adds 7 to the running
        // count.
        std::string path = line.substr(0, line.find('|'));
        done += std::stoi(line.substr(line.rfind('|') + 1));
        lines.push_back(prefix + Util::md5(path));
        lines.push_back(fmt::format("ExtractFileProgress:{},{}", done, total));
      }
    }
    // These two lie outside the model lists. They are released after the models and in this order,
    // and no progress line follows them.
    for (const char* name : {"Config.txt", "Version.txt"})
      lines.push_back(prefix + Util::md5(name));
    for (const char* tail : {"UpdateMessage:释放完成！！！！！", "begin_read_config",
                             "BeginUpdateVersion", "OnUpdataComplete", "EndUpdateVersion"})
      lines.push_back(tail);
    return lines;
  }

  // The sizes that every list names, added up (the Android index's total).
  int ListedBytes() const {
    // The index has the form "names;total", so the number starts one character after the ';'.
    std::string index = Read(packaged() / "forAndriodFiles.txt");
    return std::stoi(index.substr(index.find(';') + 1));
  }

  // The data folder holds exactly the packaged files but the Android index, byte for byte.
  void ExpectIdenticalCopy() {
    Lines expected = FilesUnder(packaged());
    std::erase(expected, "forAndriodFiles.txt");
    // The lists of names must match before the contents are compared. This also catches leftovers:
    // a file in the data folder that the package does not have fails here.
    ASSERT_EQ(FilesUnder(data()), expected);
    for (const std::string& file : expected)
      EXPECT_EQ(Read(data() / file), Read(packaged() / file)) << file;
  }
};

// Desktop walks the packaged folders in name order.
const Lines kModels{"Common", "Extra", "common"};

TEST_F(FirstRunExtractionTest, DesktopFirstRunCopiesEverythingThenStarts) {
  BuildPackage();
  Write(data() / "old.txt", "from an earlier install");  // no Common/: extracted again
  int total = UtilCs::GetDirectoryLength(packaged().string());
  Start(true);
  ASSERT_TRUE(StepUntil("EndUpdateVersion"));
  EXPECT_EQ(trace->lines, ExpectedTrace(total, kModels));
  // The old.txt written above is not in the package, so this passes only if the extraction cleared
  // the data folder first.
  ExpectIdenticalCopy();
  auto* game = GetComponent2<GameManager>();
  // On desktop the two counters come from different sources: the total is the length of the whole
  // packaged folder, the current value the sum of the listed sizes. They need not meet at the end.
  EXPECT_EQ(game->allNeedExtractFile, total);
  EXPECT_EQ(game->curExtractFile, ListedBytes());
  EXPECT_TRUE(GameManager::initialize);
  EXPECT_EQ(Errors(h.logs()), Lines{});
}

// On Android the package is read through "jar:file://…!/assets/" addresses: the index, the
// lists and files by web request, and the panel's bundles by the bundle manager, so the player
// sees the progress panel from the first frame, and the log lines come after what the screen
// showed before them.
TEST_F(FirstRunExtractionTest, AndroidFirstRunReadsThePackageByRequestUnderItsPanel) {
  BuildPackage();
  // The platform and the screen capture are set before Start, because the test expects the first
  // log line of the start-up as the first line shown.
  h.engine().device().platform = engine::Platform::Android;
  screen = std::make_unique<ScreenCapture>(h.engine());
  Start(true);
  ASSERT_TRUE(StepUntil("EndUpdateVersion"));
  std::string index = Read(packaged() / "forAndriodFiles.txt");
  EXPECT_EQ(index.substr(0, index.find(';')), "Common-Extra-common");
  // Here the total is the one the index names, whereas the desktop run measures the packaged
  // folder. The sequence of messages is otherwise built the same way.
  EXPECT_EQ(trace->lines, ExpectedTrace(ListedBytes(), kModels));
  ExpectIdenticalCopy();
  EXPECT_EQ(Errors(h.logs()), Lines{});

  Lines shown = screen->PrintedLines();
  // Must be fatal, since the code below indexes the first line and builds a range up to the
  // fourth.
  ASSERT_GE(shown.size(), 4u);
  // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
  // address depends on the test's folder.
  EXPECT_EQ(shown[0].rfind("[log] LoadFile::>> jar:file://", 0), 0u) << shown[0];
  // The device speaks English: the title line is empty and not shown.
  EXPECT_EQ(
      Lines(shown.begin() + 1, shown.begin() + 4),
      (Lines{"release files. . .", "[--------------------]    0%", "release file:files.txt"}));
  // The listed sizes add up to the index's total, so the bar can fill completely here. The line is
  // searched for, not indexed, which leaves the number of steps before it open.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "[####################]  100%"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(),
                      "[log] ~Common/UI/ReleaseOrUpdate/ReleaseOrUpdatePanel was destroy!"),
            shown.end());
}

TEST_F(FirstRunExtractionTest, FailedExtractionStopsTheStartUp) {
  // `spoil` damages a package that has just been built, and `reason` is the part of the error line
  // that must name the damage.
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
    // Each row starts from nothing: folders, static state, logs and package are renewed first, and
    // only then is the package spoiled. Spoiling before BuildPackage would leave nothing to
    // damage.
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
      // Listens before the scene is created, because the start-up sends its first messages while
      // Main is being created.
      MessageTrace ear;
      engine::SceneLoader::Instantiate(shell.engine(), StartScene(true));
      // A stopped start-up sends no closing message to wait for, so the loop runs a fixed number
      // of steps.
      for (int i = 0; i < 60; ++i) {
        shell.Step();
        // Android reads the package by web request, which needs real time as well as frames. Sixty
        // steps of 2 ms give a row at least 120 ms.
        if (row.android) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      // The extraction's own line is the only error: the panel and the box come from the
      // package on either platform.
      const std::vector<std::string> errors = shell.logs().Messages(engine::LogType::Error);
      // Fatal, because errors[0] is read next. A failure here leaves the whole test, so later rows
      // do not run.
      ASSERT_EQ(errors.size(), 1u) << fmt::format("{}", fmt::join(errors, "\n"));
      EXPECT_EQ(errors[0].rfind("extraction failed: ", 0), 0u) << errors[0];
      EXPECT_NE(errors[0].find(row.reason), std::string::npos) << errors[0];
      EXPECT_TRUE(ear.Has("BeginExtractFile"));
      EXPECT_FALSE(ear.Has("UpdateMessage:释放完成！！！！！"));
      EXPECT_FALSE(ear.Has("begin_read_config"));
      // Version.txt marks a finished extraction. Were it written after a failure, the next start
      // would take the partial folder for an installed one.
      EXPECT_FALSE(fs::exists(data() / "Version.txt"));
      EXPECT_FALSE(GameManager::initialize);
      // The player is asked whether to try again.
      auto& box = dynamic_cast<MessageBoxCsCtrl&>(
          *GetComponent2<UIManager>()->createUICtrl("MessageBoxCs"));
      // The cast above goes to a reference, so a control of another type throws std::bad_cast
      // instead of giving a null to check.
      EXPECT_TRUE(box.isOpened && box.view);
    }
  }
}

TEST_F(FirstRunExtractionTest, PathsLeavingTheDataFolderAreRefused) {
  // Three ways out of the folder: climbing at once, an absolute path, and climbing from inside a
  // real model. "Common/../../x" goes down one level and up two, so it ends at the same place as
  // "../x".
  for (const char* line :
       {"../x|d41d8cd98f00b204e9800998ecf8427e|1", "/abs|..|1", "Common/../../x|00|1"}) {
    SCOPED_TRACE(line);
    fs::remove_all(dir_.path());
    fs::create_directories(persistent());
    GameManager::ResetForTests();
    BuildPackage();
    Write(package() / "x", "outside");  // what "../x" would reach from the packaged root
    // Only Extra's list is replaced. Common comes earlier in name order and is still copied in
    // full before the bad line is met.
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
    // The listing starts at the persistent folder, one level above the data folder, so that an "x"
    // written beside "brakkor" would show up. Extra/files.txt is present because a list is copied
    // before its lines are judged.
    EXPECT_EQ(FilesUnder(persistent()),
              (Lines{"brakkor/Common/Lua/lua/Logic/Game.lua", "brakkor/Common/data/blob.bin",
                     "brakkor/Common/files.txt", "brakkor/Extra/files.txt",
                     "brakkor/StreamingAssets", "brakkor/samplepanel.assetpak"}));
    // An absolute path would land outside the test's own folder, where the listing above cannot
    // see it.
    EXPECT_FALSE(fs::exists("/abs"));
  }
}

}  // namespace

namespace {

using namespace startuptest;
using Norvane::GameManager;

// Drives its own shells through StartOnce instead of the fixture's, so that one row can start the
// game twice on the same folders.
class SomethingInTheWayTest : public StartupTest {
 protected:
  struct Outcome {
    // True once the extraction has begun, whether or not it finished; a refused list still sets
    // it.
    bool extracted = false;
    bool started = false;
    Lines errors;
  };

  // One start of the shell in a fresh process, in release mode, until the scripts run or the
  // start-up stopped.
  Outcome StartOnce() {
    // `initialize` is static and outlives a shell. Without the reset, a start that stopped would
    // report the success of the start before it.
    GameManager::ResetForTests();
    fixtures::ShellHarness shell;
    RegisterComponents(shell.engine().components());
    shell.engine().device().persistentDataPath = persistent().string();
    shell.engine().device().dataPath = package().string();
    MessageTrace ear;
    engine::SceneLoader::Instantiate(shell.engine(), StartScene(true));
    // A successful start ends the loop early. One that stopped never sends the message and uses up
    // the 60 steps.
    for (int i = 0; i < 60 && !ear.Has("EndUpdateVersion"); ++i) shell.Step();
    return {ear.Has("BeginExtractFile"), GameManager::initialize,
            shell.logs().Messages(engine::LogType::Error)};
  }
};

TEST_F(SomethingInTheWayTest, FirstAndLaterStarts) {
  const std::string version = (data() / "Version.txt").string();
  const std::string config = (data() / "Config.txt").string();
  struct Row {
    const char* name;
    bool installed;  // a complete data folder before `spoil` (a later start)
    std::function<void()> spoil;
    int starts;  // the outcome is that of the last start
    bool extracts;
    bool runs;          // the scripts start
    std::string error;  // the one error line holds this; empty: no error
    // Optional: a row without a check leaves this empty, and the loop tests it before the call.
    std::function<void()> check = nullptr;
  };
  // Three fields and a numeric size, the same shape as an accepted line, so what gets it refused
  // is the path, Version.txt.
  const std::string listNamingVersion = "Version.txt|00000000000000000000000000000000|10";
  // The lambdas capture by reference and run later, in the loop, so the strings they use are
  // declared before the table and outlive it.
  const Row rows[] = {
      {"file at brakkor", false, [&] { Write(data(), "not a folder"); }, 1, true, true, ""},
      {"link at brakkor", false,
       [&] {
         // The link's target holds a file, so the check can tell removing the link from emptying
         // the folder behind it.
         Write(dir_.path() / "elsewhere/keep.txt", "kept");
         fs::create_directory_symlink(dir_.path() / "elsewhere", data());
       },
       1, true, true, "",
       // The link went, not what it pointed at.
       [&] { EXPECT_EQ(Read(dir_.path() / "elsewhere/keep.txt"), "kept"); }},
      {"folder at Config.txt, first start", false,
       [&] { Write(data() / "Config.txt/x", "in the way"); }, 1, true, true, ""},
      {"folder at Config.txt, later start", true,
       [&] {
         // The installed file has to go first: a folder cannot be created under a name that a file
         // still holds.
         fs::remove(config);
         Write(config + "/x", "in the way");
       },
       1, false, true, "KeyValueFileError: cannot read " + config + ": Is a directory"},
      {"folder at Version.txt, first start", false, [&] { Write(version + "/x", "in the way"); }, 1,
       true, true, ""},
      {"folder at Version.txt, later start", true,
       [&] {
         fs::remove(version);
         // Unlike the folder at Config.txt, which costs an error line but no extraction, an
         // unreadable Version.txt makes the start extract again, and the game then runs.
         Write(version + "/x", "in the way");
       },
       1, true, true,
       "the installed versions cannot be read, extracting again: cannot read " + version +
           ": Is a directory"},
      {"blank line in Version.txt, later start", true,
       [&] { Write(version, "framework-1.0.0\n\ncommon-1\n"); }, 1, true, true,
       version + ": line 2 has no \"-\": \"\""},
      {"binary Version.txt, later start", true,
       [&] { Write(version, std::string("\0\x1b[2J\x7f\xc2\x9b", 8)); }, 1, true, true,
       version + ": line 1 has no \"-\": \"\\x00\\x1b[2J\\x7f\\u009b\""},
      {"file at the persistent folder", false,
       [&] {
         fs::remove_all(persistent());
         Write(persistent(), "not a folder");
       },
       1, true, false, "extraction failed: cannot create " + data().string() + ": Not a directory"},
      {"list naming Version.txt, first start", false,
       [&] { Write(packaged() / "Extra/files.txt", listNamingVersion + "\n"); }, 1, true, false,
       "extraction failed: Extra/files.txt line 1 refused: \"" + listNamingVersion + "\""},
      {"list naming Version.txt, later start", false,
       [&] { Write(packaged() / "Extra/files.txt", listNamingVersion + "\n"); }, 2, true, false,
       "extraction failed: Extra/files.txt line 1 refused: \"" + listNamingVersion + "\""},
      {"list naming a folder Config.txt, first start", false,
       [&] { Write(packaged() / "Extra/files.txt", "Config.txt/readme.txt|00|7\n"); }, 1, true,
       false, "extraction failed: Extra/files.txt line 1 refused: \"Config.txt/readme.txt|00|7\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(dir_.path());
    fs::create_directories(persistent());
    BuildPackage();
    if (row.installed) {
      // A later start needs a real installation to spoil. If this one fails, the row would prove
      // nothing, so the test ends.
      ASSERT_TRUE(StartOnce().started);
    }
    row.spoil();
    Outcome outcome;
    // Each start overwrites the outcome, so the checks below see the last one only.
    for (int i = 0; i < row.starts; ++i) outcome = StartOnce();
    EXPECT_EQ(outcome.extracted, row.extracts);
    EXPECT_EQ(outcome.started, row.runs);
    if (row.error.empty()) {
      EXPECT_EQ(outcome.errors, Lines{});
    } else {
      ASSERT_EQ(outcome.errors.size(), 1u) << fmt::format("{}", fmt::join(outcome.errors, "\n"));
      // The row holds a part of the message, since some errors carry text before or after it.
      EXPECT_NE(outcome.errors[0].find(row.error), std::string::npos) << outcome.errors[0];
      // Raw zero, escape and delete bytes must not reach the log line. The explicit length 3 keeps
      // the leading zero byte in the search set.
      EXPECT_EQ(outcome.errors[0].find_first_of(std::string("\0\x1b\x7f", 3)), std::string::npos);
    }
    // A started game stands on a complete data folder; a stopped one left none recorded.
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status(version)), row.runs);
    if (row.runs) {
      // The row that starts with a link at the data folder must end with a real folder there, and
      // is_symlink looks at the entry itself without following it.
      EXPECT_FALSE(fs::is_symlink(data()));
    }
    if (row.check) row.check();
  }
}

}  // namespace
