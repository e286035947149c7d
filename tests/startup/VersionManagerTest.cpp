#include "startup/VersionManager.h"

#include "core/AppConst.h"
#include "engine/scene/Scene.h"
#include "tests/startup/StartupFixture.h"

namespace {

using namespace startuptest;

class VersionManagerTest : public StartupTest {
 protected:
  VersionManager& NewManager() {
    return h.scene().CreateObject("managers").AddComponent<VersionManager>();
  }
  fs::path file() const { return data() / "Version.txt"; }
};

TEST_F(VersionManagerTest, ReadWriteRoundTripKeepsOrderAndBlanks) {
  Write(file(),
        "\xEF\xBB\xBF"
        "framework-1.0.0\r\ncommon-10 \r\nmaps-3-beta\r\n");
  VersionManager& versions = NewManager();
  EXPECT_EQ(versions.versionPath, file().string());
  versions.ReadVersion();
  EXPECT_EQ(versions.versionDic.Get("common"), "10 ");  // nothing trimmed
  EXPECT_EQ(versions.versionDic.Get("maps"), "3");

  versions.versionDic.Set("common", "11");
  versions.versionDic.Remove("framework");
  versions.versionDic.Set("framework", "2.0.0");
  versions.WriteVersion();
  EXPECT_EQ(Read(file()), "common-11\nmaps-3\nframework-2.0.0\n");
  EXPECT_EQ(FilesUnder(data()), Lines{"Version.txt"});

  VersionManager& again = NewManager();
  again.ReadVersion();
  again.SetVersionAndNeedVersion();
  EXPECT_EQ(again.needVersion.entries(), versions.versionDic.entries());
}

TEST_F(VersionManagerTest, UpdateModeOffAnswersAtOnceAndBadFilesStopTheCheck) {
  struct Row {
    const char* name;
    const char* text;  // null: no file
    bool completes;
  };
  const Row rows[] = {
      {"installed", "framework-1\ncommon-1\n", true},
      {"missing", nullptr, false},
      {"line without minus", "framework-1\ncommon\n", false},
      {"repeated key", "common-1\ncommon-2\n", false},
  };
  Norvane::AppConst::UpdateMode = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(data());
    if (row.text) Write(file(), row.text);
    h.logs().Clear();
    trace->lines.clear();
    VersionManager& versions = NewManager();
    Messenger::Broadcast<>("BeginUpdateVersion");
    Lines expected{"BeginUpdateVersion"};
    if (row.completes) expected.insert(expected.end(), {"OnUpdataComplete", "EndUpdateVersion"});
    EXPECT_EQ(trace->lines, expected);
    EXPECT_EQ(h.logs().Contains("broadcast error:"), !row.completes);
    if (row.completes) {
      EXPECT_EQ(versions.needVersion.Get("common"), "1");
    }
    versions.Release();
  }
}

}  // namespace

#include "tests/startup/UpdateFixture.h"

namespace {

using namespace updatetest;
using Norvane::AppConst;

class CommonUpdateTest : public UpdateShellTest {};

TEST_F(CommonUpdateTest, OnlyMissingAndStaleFilesAreFetchedThenTheScriptsStart) {
  Install();
  auto files = PackagedCommon();
  const std::string game = "Common/Lua/lua/Logic/Game.lua";
  const std::string script = "Game = { Init = function() updated = true end }\n";
  for (auto& [path, bytes] : files)
    if (path == game) bytes = script;
  const std::string added = "Common/data/new.bin";
  files.insert(files.begin(), {added, std::string(20000, 'n')});
  server.PublishVersions("2");
  server.PublishModel("common", files);
  // The script waits until the bar has shown the first file done.
  server.Serve(game, Answer::StallInBody(script, 10));
  screen = std::make_unique<ScreenCapture>(H().engine());

  StartShell();
  ASSERT_TRUE(StepUntil([&] { return Box().isOpened; }));
  EXPECT_TRUE(BoxShows("20K need to be updated, do you want to update?"));  // 20,048 bytes
  Box().view->okBtn->Click();
  ASSERT_TRUE(StepUntilLine("UpdateDownload:" + (data() / added).string()));
  ASSERT_TRUE(server.http.WaitForStalled(1));
  Step();
  Step();
  Step();
  Step();
  server.http.ReleaseStalls();
  ASSERT_TRUE(StepUntilLine("OnCommonUpdated"));

  EXPECT_EQ(server.Fetched(), (Lines{"Version.txt", "common/files.txt", added, game}));
  auto announced = [&](const std::string& path) {
    return "DownloadFileUpdate:update file：" + Util::md5((data() / path).string());
  };
  EXPECT_EQ(updates->lines,
            (Lines{"BeginUpdateVersion", "OpenPanel:Common/UI/ReleaseOrUpdate/ReleaseOrUpdate",
                   "BeginDownloadFile", "OpenPanel:Common/UI/MessageBoxCsPanel/MessageBoxCs+data",
                   announced(added), "UpdateDownload:" + (data() / added).string(), announced(game),
                   "UpdateDownload:" + (data() / game).string(), "OnUpdataComplete",
                   "OnBeforeInitRes", "OnCommonUpdated"}));
  for (const auto& [path, bytes] : files) EXPECT_EQ(Read(data() / path), bytes) << path;
  EXPECT_EQ(Read(data() / "common/files.txt"), [&] {
    std::string list;
    for (const auto& [path, bytes] : files) list += ListLine(path, bytes) + "\n";
    return list;
  }());
  EXPECT_EQ(InstalledVersions(), "framework-1.0.0\ncommon-2\n");
  EXPECT_EQ(Errors(H().logs()), Lines{});
  EXPECT_TRUE(GetComponent2<Norvane::LuaManager>()->GetObject("updated").AsBool());

  // The bar only moves forward, over one total: the bytes of the two files.
  const float total = static_cast<float>(20000 + script.size());
  ASSERT_FALSE(updates->progress.empty());
  for (size_t i = 1; i < updates->progress.size(); ++i)
    EXPECT_LE(updates->progress[i - 1][0], updates->progress[i][0]);
  for (const auto& pair : updates->progress) EXPECT_LE(pair[0], pair[1]);
  EXPECT_EQ(updates->progress.back()[1], total);

  // What the player saw: the check, the size question with its buttons, then the bar.
  Lines shown = screen->PrintedLines();
  auto at = [&](const std::string& line) {
    return std::find(shown.begin(), shown.end(), line) - shown.begin();
  };
  EXPECT_LT(at("check for updates. . ."), at("20K need to be updated, do you want to update?"));
  EXPECT_LT(at("20K need to be updated, do you want to update?"), at("[ cancel ]"));
  EXPECT_LT(at("[ cancel ]"), at("[###################-]   99%"));
  EXPECT_LT(at("[###################-]   99%"), static_cast<long>(shown.size()));

  // The next start finds everything current: it fetches "Version.txt" alone.
  const size_t before = server.Fetched().size();
  Restart();
  StartShell();
  ASSERT_TRUE(StepUntilLine("EndUpdateVersion"));
  Lines fetched = server.Fetched();
  EXPECT_EQ(Lines(fetched.begin() + static_cast<long>(before), fetched.end()),
            Lines{"Version.txt"});
  EXPECT_EQ(Errors(H().logs()), Lines{});
}

TEST(RemoteVersionTest, LinesSplitAtLineFeedsAndBothKeysMustBeThere) {
  struct Row {
    const char* name;
    std::string body;
    bool read;
    Lines entries;  // "key=value" in table order
  };
  const Row rows[] = {
      {"CR LF",
       "framework-1.0\r\ncommon-2\r\nmaps-3\r\n",
       true,
       {"framework=1.0", "common=2", "maps=3"}},
      {"LF only", "framework-1.0\ncommon-2\n", true, {"framework=1.0", "common=2"}},
      {"blanks around keys and values",
       "  framework - 1.0 \r\n\tcommon-2\t",
       true,
       {"framework=1.0", "common=2"}},
      {"lines without a minus and empty lines are skipped",
       "version list\r\n\r\nframework-1\r\n\ncommon-2",
       true,
       {"framework=1", "common=2"}},
      {"a value ends at the next minus",
       "framework-1\r\ncommon-2-beta\r\n",
       true,
       {"framework=1", "common=2"}},
      {"the later of two lines wins",
       "common-1\r\nframework-1\r\ncommon-2\r\n",
       true,
       {"common=2", "framework=1"}},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "framework-1\r\ncommon-2",
       true,
       {"framework=1", "common=2"}},
      {"no common", "framework-1\r\nmaps-2\r\n", false, {}},
      {"no framework", "common-1\r\n", false, {}},
      {"an HTML page",
       "<!DOCTYPE html>\n<html><head><meta http-equiv=\"X-UA-Compatible\">"
       "</head><body>sign in to the network</body></html>\n",
       false,
       {}},
      {"empty", "", false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KeyValueTable table;
    EXPECT_EQ(VersionManager::ParseRemoteVersion(row.body, table), row.read);
    Lines entries;
    for (const auto& [key, value] : table.entries()) entries.push_back(key + "=" + *value);
    EXPECT_EQ(entries, row.entries);
  }
}

TEST(UpdateSizeTextTest, KilobytesRoundedUpThenMegabytesToHundredths) {
  struct Row {
    float bytes;
    const char* text;
  };
  const Row rows[] = {{0, "0K"},          {1, "1K"},          {1024, "1K"},      {1025, "2K"},
                      {1048575, "1024K"}, {1048576, "1M"},    {1572864, "1.5M"}, {1572865, "1.51M"},
                      {10485760, "10M"},  {104857600, "100M"}};
  for (const Row& row : rows) EXPECT_EQ(VersionManager::SizeText(row.bytes), row.text) << row.bytes;
}

class VersionCheckTest : public UpdateShellTest {};

TEST_F(VersionCheckTest, EachOutcomeOfTheCheck) {
  const std::string apk = "the game installation needs to be updated. do you want to update it?";
  const std::string retry = "update failed, do you want to retry?";
  struct Row {
    const char* name;
    std::function<void(ResourceServer&)> serve;
    std::string box;    // "" when none shows
    const char* press;  // "ok", "cancel" or ""
    int exitCode;       // -1: the start goes on
    std::string log;    // a line the check logs
  };
  const Row rows[] = {
      {"current", [](ResourceServer& s) { s.PublishVersions("1"); }, "", "", -1, ""},
      {"new package, OK fetches it", [](ResourceServer& s) { s.PublishVersions("5", "2.0"); }, apk,
       "ok", 0, "游戏安装包需要更新！"},
      {"new package, Cancel quits", [](ResourceServer& s) { s.PublishVersions("1", "2.0"); }, apk,
       "cancel", Norvane::GameManager::kStartFailedExitCode, "游戏安装包需要更新！"},
      {"fetch failed, OK fetches again",
       [](ResourceServer& s) {
         s.ServeInTurn("Version.txt",
                       {Answer::Error(404), Answer::Bytes("framework-1.0.0\r\ncommon-1\r\n")});
       },
       retry, "ok", -1, "HTTP/1.1 404 Not Found"},
      {"fetch failed, Cancel quits",
       [](ResourceServer& s) { s.Serve("Version.txt", Answer::Error(404)); }, retry, "cancel",
       Norvane::GameManager::kStartFailedExitCode, "HTTP/1.1 404 Not Found"},
      {"a page that is not the file",
       [](ResourceServer& s) {
         s.Publish("Version.txt", "<html><body>log in first</body></html>");
       },
       retry, "cancel", Norvane::GameManager::kStartFailedExitCode, "has no \"framework\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    Install();
    const size_t before = server.Fetched().size();
    row.serve(server);
    H().logs().Clear();
    StartShell();
    if (row.box.empty()) {
      ASSERT_TRUE(StepUntilLine("EndUpdateVersion"));
    } else {
      ASSERT_TRUE(StepUntil([&] { return Box().isOpened; }));
      EXPECT_TRUE(BoxShows(row.box));
      EXPECT_TRUE(H().logs().Contains(row.log)) << row.log;
      if (std::string(row.press) == "ok")
        Box().view->okBtn->Click();
      else
        Box().view->cancelBtn->Click();
    }
    if (row.exitCode >= 0) {
      EXPECT_TRUE(H().engine().quitRequested());
      EXPECT_EQ(H().engine().exitCode(), row.exitCode);
    } else {
      ASSERT_TRUE(StepUntilLine("EndUpdateVersion"));
      EXPECT_TRUE(Norvane::GameManager::initialize);
    }
    Lines fetched = server.Fetched();
    fetched.erase(fetched.begin(), fetched.begin() + static_cast<long>(before));
    // Only the version file: a new package never updates "common", even when it differs.
    for (const std::string& path : fetched) EXPECT_EQ(path, "Version.txt");
    EXPECT_EQ(H().engine().device().openedUrls,
              row.exitCode == 0 ? Lines{server.webUrl() + "ApkRes/asd.apk"} : Lines{});
    EXPECT_EQ(InstalledVersions(), "framework-1.0.0\ncommon-1\n");
    H().engine().device().openedUrls.clear();
  }
}

TEST_F(VersionCheckTest, ANewPackageOverOldDataTakesItsOwnFrameworkAndAMissingKeyReadsZero) {
  Install();
  Write(data() / "Version.txt", "framework-0.9.0\n");  // an older package's data, no "common"
  server.PublishVersions("1");
  server.PublishModel("common", PackagedCommon());
  StartShell();  // test mode: the limit is 0
  ASSERT_TRUE(StepUntilLine("OnCommonUpdated"));
  EXPECT_FALSE(updates->Has("OpenPanel:Common/UI/MessageBoxCsPanel/MessageBoxCs+data"));
  EXPECT_TRUE(H().logs().Contains("the installed versions have no \"common\": read as \"0\""));
  // Every file was current: nothing but the two lists fetched.
  EXPECT_EQ(server.Fetched(), (Lines{"Version.txt", "common/files.txt"}));
  EXPECT_EQ(InstalledVersions(), "framework-1.0.0\ncommon-1\n");
}

TEST_F(VersionCheckTest, TheSizeQuestionAsksAboveTheLimit) {
  struct Row {
    int limit;
    size_t pending;    // bytes of the one new file; 0: none
    const char* asks;  // the size text, or null when the update goes straight on
  };
  const Row rows[] = {{-1, 0, "0K"},       {0, 0, nullptr},  {0, 1, "1K"},
                      {100, 100, nullptr}, {100, 101, "1K"}, {-1, 1572864, "1.5M"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.limit << " " << row.pending);
    Restart();
    Install();
    auto files = PackagedCommon();
    if (row.pending) files.emplace_back("Common/new.bin", std::string(row.pending, 'p'));
    server.PublishVersions("2");
    server.PublishModel("common", files);
    StartShell();
    Norvane::AppConst::UpdateCommonLimit = row.limit;  // test mode set 0; the check runs later
    if (row.asks) {
      ASSERT_TRUE(StepUntil([&] { return Box().isOpened; }));
      EXPECT_TRUE(BoxShows(std::string(row.asks) + " need to be updated, do you want to update?"));
      Box().view->okBtn->Click();
    }
    ASSERT_TRUE(StepUntilLine("OnCommonUpdated"));
    EXPECT_EQ(updates->Has("OpenPanel:Common/UI/MessageBoxCsPanel/MessageBoxCs+data"),
              row.asks != nullptr);
    EXPECT_EQ(InstalledVersions(), "framework-1.0.0\ncommon-2\n");
    if (row.pending) EXPECT_EQ(Read(data() / "Common/new.bin").size(), row.pending);
  }
}

// What a failed "common" update leaves: nothing recorded as current that is not, no file
// half-written, no staged file, nothing outside the data folder touched; and the retry box,
// whose OK brings the model up to date once the server answers right.
TEST_F(CommonUpdateTest, EveryFaultEndsInTheRetryBoxAndLeavesAConsistentDataFolder) {
  const std::string retry = "update failed, do you want to retry?";
  const std::string first = "Common/data/first.bin", second = "Common/data/second.bin";
  const std::string oldFirst(3000, 'a'), oldSecond(4000, 'b');
  const std::string newFirst(3500, 'A'), newSecond(4500, 'B');
  const fs::path sentinel = persistent() / "sentinel.txt";
  struct Row {
    const char* name;
    std::function<void(ResourceServer&)> fault;
    bool firstReplaced;  // the first file went in before the fault: "common" reads "0"
  };
  const Row rows[] = {
      {"the list cannot be fetched",
       [](ResourceServer& s) { s.Serve("common/files.txt", Answer::Error(500)); }, false},
      {"headers, then silence",
       [&](ResourceServer& s) { s.Serve(first, Answer::StallInBody(newFirst, 0)); }, false},
      {"a body cut short",
       [&](ResourceServer& s) { s.Serve(first, Answer::Truncated(newFirst, 100)); }, false},
      {"wrong bytes",
       [&](ResourceServer& s) { s.http.ServeWrongBytes(kResPath + first, newFirst); }, false},
      {"404 in the middle of the list",
       [&](ResourceServer& s) { s.Serve(second, Answer::Error(404)); }, true},
      {"a listed path that climbs out",
       [&](ResourceServer& s) {
         s.Publish("common/files.txt",
                   ListLine(first, newFirst) + "\n../sentinel.txt|" + Util::md5("x") + "|1\n");
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    Install();
    Write(data() / first, oldFirst);
    Write(data() / second, oldSecond);
    Write(sentinel, "keep");
    auto files = PackagedCommon();
    files.emplace_back(first, newFirst);
    files.emplace_back(second, newSecond);
    server.PublishVersions("2");
    server.PublishModel("common", files);
    row.fault(server);
    const std::string localList = Read(data() / "common/files.txt");  // the package's
    AppConst::DownloadOutTime = 1;  // a short stall window on the manual clocks
    StartShell();
    AppConst::UpdateCommonLimit = -1;
    ASSERT_TRUE(StepUntil([&] { return Box().isOpened; }));
    if (!BoxShows(retry)) Box().view->okBtn->Click();  // the size question
    ASSERT_TRUE(StepUntil([&] { return BoxShows(retry); }));
    EXPECT_FALSE(updates->Has("OnUpdataComplete"));
    EXPECT_FALSE(Norvane::GameManager::initialize);

    EXPECT_EQ(InstalledVersions(),
              row.firstReplaced ? "framework-1.0.0\ncommon-0\n" : "framework-1.0.0\ncommon-1\n");
    EXPECT_EQ(Read(data() / first), row.firstReplaced ? newFirst : oldFirst);
    EXPECT_EQ(Read(data() / second), oldSecond);
    EXPECT_EQ(Read(sentinel), "keep");
    EXPECT_EQ(Read(data() / "common/files.txt"), localList);  // replaced once all is in place
    for (const auto& e : fs::recursive_directory_iterator(persistent()))
      EXPECT_NE(e.path().extension(), ".part") << e.path();

    // Fixed, the retry re-diffs and fetches only what is still missing or different.
    server.http.ReleaseStalls();
    server.PublishModel("common", files);
    const size_t before = server.Fetched().size();
    Box().view->okBtn->Click();
    ASSERT_TRUE(StepUntil([&] { return Box().isOpened; }));  // the size question again
    Box().view->okBtn->Click();
    ASSERT_TRUE(StepUntilLine("OnCommonUpdated"));
    Lines fetched = server.Fetched();
    fetched.erase(fetched.begin(), fetched.begin() + static_cast<long>(before));
    Lines expected{"Version.txt", "common/files.txt"};
    if (!row.firstReplaced) expected.push_back(first);
    expected.push_back(second);
    EXPECT_EQ(fetched, expected);
    EXPECT_EQ(Read(data() / first), newFirst);
    EXPECT_EQ(Read(data() / second), newSecond);
    EXPECT_EQ(InstalledVersions(), "framework-1.0.0\ncommon-2\n");
  }
}

}  // namespace
