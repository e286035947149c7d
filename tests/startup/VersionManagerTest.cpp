/*
 * Tests the update path from three sides: the version file and its messages on a bare scene, the
 * start of the shell against an HTTP server under the test's control, and the Lua interface for
 * single models. The shell tests share an order: install a package, publish versions and file
 * lists, start the shell, then step frames until a message or a box appears. Outcomes are read
 * from the recorded messages, the log, the server's fetch list and the data folder, so a run is
 * judged by what reached the disk as well as by what it announced. Shell tests that loop over rows
 * restart before each row, but the server's fetch list runs on and is cut at a remembered
 * position.
 */
#include "startup/VersionManager.h"

#include "core/AppConst.h"
#include "engine/scene/Scene.h"
#include "tests/startup/StartupFixture.h"

namespace {

using namespace startuptest;

class VersionManagerTest : public StartupTest {
 protected:
  // Builds a new object with its own component on each call, so a second manager can check what
  // the first one wrote. Every manager listens for broadcasts until Release().
  VersionManager& NewManager() {
    return h.scene().CreateObject("managers").AddComponent<VersionManager>();
  }
  fs::path file() const { return data() / "Version.txt"; }
};

TEST_F(VersionManagerTest, ReadWriteRoundTripKeepsOrderAndBlanks) {
  // The byte-order mark and the CR of each line must vanish while the blank after "10" stays. A
  // value ends at the next minus, so "maps-3-beta" gives key "maps" and value "3".
  Write(file(),
        "\xEF\xBB\xBF"
        "framework-1.0.0\r\ncommon-10 \r\nmaps-3-beta\r\n");
  VersionManager& versions = NewManager();
  EXPECT_EQ(versions.versionPath, file().string());
  versions.ReadVersion();
  EXPECT_EQ(versions.versionDic.Get("common"), "10 ");  // nothing trimmed
  EXPECT_EQ(versions.versionDic.Get("maps"), "3");

  versions.versionDic.Set("common", "11");
  // Overwriting "common" kept its place in the table. Removing "framework" and setting it again
  // moves it to the end, which is why it is the last line written below.
  versions.versionDic.Remove("framework");
  versions.versionDic.Set("framework", "2.0.0");
  versions.WriteVersion();
  // The file is rewritten from the table: plain line feeds, no byte-order mark, and no "-beta",
  // since the read had dropped that tail.
  EXPECT_EQ(Read(file()), "common-11\nmaps-3\nframework-2.0.0\n");
  // Writing must leave no temporary or backup file beside the real one.
  EXPECT_EQ(FilesUnder(data()), Lines{"Version.txt"});

  VersionManager& again = NewManager();
  again.ReadVersion();
  // Fills the needed versions from the installed ones. Comparing entries() checks the order too,
  // not just the values.
  again.SetVersionAndNeedVersion();
  EXPECT_EQ(again.needVersion.entries(), versions.versionDic.entries());
}

TEST_F(VersionManagerTest, InitListensToItsThreeMessagesAndReleaseStops) {
  // The third message, "BeginUpdateVersion", is checked by its effect: while the manager listens,
  // the broadcast makes it read a file that is not there, and that logs one error.
  const char* names[] = {"UpdateDownload", "DownloadFileSizeChange"};
  VersionManager& versions = NewManager();
  for (const char* name : names) EXPECT_TRUE(Messenger::HasListeners(name)) << name;
  Messenger::Broadcast<>("BeginUpdateVersion");  // no Version.txt: the read fails, logged
  EXPECT_EQ(h.logs().Count("broadcast error:"), 1);
  versions.Release();
  for (const char* name : names) EXPECT_FALSE(Messenger::HasListeners(name)) << name;
  Messenger::Broadcast<>("BeginUpdateVersion");
  // Still one: after Release() the second broadcast reached no handler that would try the read
  // again.
  EXPECT_EQ(h.logs().Count("broadcast error:"), 1);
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
  // With the mode off no server is asked. The needed versions come from the installed file, and
  // the completion messages arrive inside the broadcast itself, which is why this test steps no
  // frames.
  Norvane::AppConst::UpdateMode = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Clears the file of the row before. The "missing" row depends on it, as it writes none of its
    // own.
    fs::remove_all(data());
    if (row.text) Write(file(), row.text);
    h.logs().Clear();
    trace->lines.clear();
    VersionManager& versions = NewManager();
    Messenger::Broadcast<>("BeginUpdateVersion");
    Lines expected{"BeginUpdateVersion"};
    // A read that fails ends the handler before it announces completion, so only the opening
    // message is left in the trace and the log holds a broadcast error instead.
    if (row.completes) expected.insert(expected.end(), {"OnUpdataComplete", "EndUpdateVersion"});
    EXPECT_EQ(trace->lines, expected);
    EXPECT_EQ(h.logs().Contains("broadcast error:"), !row.completes);
    if (row.completes) {
      EXPECT_EQ(versions.needVersion.Get("common"), "1");
    }
    // A manager left listening would answer the next row's broadcast as well, doubling its
    // messages or adding an error that is not that row's.
    versions.Release();
  }
}

}  // namespace

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "tests/startup/UpdateFixture.h"

namespace {

using namespace updatetest;
using Norvane::AppConst;

class CommonUpdateTest : public UpdateShellTest {};

// Follows one complete update at start. Two files differ from the installed package, one new and
// one changed; the rest of the published list matches what is on disk and must not be fetched.
TEST_F(CommonUpdateTest, OnlyMissingAndStaleFilesAreFetchedThenTheScriptsStart) {
  Install();
  auto files = PackagedCommon();
  const std::string game = "Common/Lua/lua/Logic/Game.lua";
  const std::string script = "Game = { Init = function() updated = true end }\n";
  // Same path, new content: the installed script becomes stale, and running the new one sets a
  // global the test can look for.
  for (auto& [path, bytes] : files)
    if (path == game) bytes = script;
  const std::string added = "Common/data/new.bin";
  // Placed first because files are fetched in list order. It has to be finished while the script's
  // download is still held back.
  files.insert(files.begin(), {added, std::string(20000, 'n')});
  server.PublishVersions("2");
  server.PublishModel("common", files);
  // The script waits until the bar has shown the first file done.
  server.Serve(game, Answer::StallInBody(script, 10));
  // Attached before the shell starts, or the early "check for updates" text would be missed.
  screen = std::make_unique<ScreenCapture>(H().engine());

  StartShell();
  ASSERT_TRUE(StepUntil([&] { return Box().isOpened; }));
  EXPECT_TRUE(BoxShows("20K need to be updated, do you want to update?"));  // 20,048 bytes
  Box().view->okBtn->Click();
  // This message carries the local path of a file that is in place. Waiting first for it and then
  // for the stalled request pins the moment when one file is done and the other has barely begun.
  ASSERT_TRUE(StepUntilLine("UpdateDownload:" + (data() / added).string()));
  ASSERT_TRUE(server.http.WaitForStalled(1));
  // A few frames for the bar to be drawn at this halfway state before the stalled body is let go.
  Step();
  Step();
  Step();
  Step();
  server.http.ReleaseStalls();
  ASSERT_TRUE(StepUntilLine("OnCommonUpdated"));

  // The exact order of requests: the server's versions, the list for "common", then the two
  // differing files as listed.
  EXPECT_EQ(server.Fetched(), (Lines{"Version.txt", "common/files.txt", added, game}));
  // The announcement hashes the local path, not the file's content.
  auto announced = [&](const std::string& path) {
    return "DownloadFileUpdate:update file：" + Util::md5((data() / path).string());
  };
  EXPECT_EQ(updates->lines,
            (Lines{"BeginUpdateVersion", "OpenPanel:Common/UI/ReleaseOrUpdate/ReleaseOrUpdate",
                   "BeginDownloadFile", "OpenPanel:Common/UI/MessageBoxCsPanel/MessageBoxCs+data",
                   announced(added), "UpdateDownload:" + (data() / added).string(), announced(game),
                   "UpdateDownload:" + (data() / game).string(), "OnUpdataComplete",
                   "OnBeforeInitRes", "OnCommonUpdated"}));
  // Runs over the whole published list, so files that were not fetched are compared as well.
  for (const auto& [path, bytes] : files) EXPECT_EQ(Read(data() / path), bytes) << path;
  EXPECT_EQ(Read(data() / "common/files.txt"), [&] {
    std::string list;
    for (const auto& [path, bytes] : files) list += ListLine(path, bytes) + "\n";
    return list;
  }());
  // Only the "common" entry moves; "framework" belongs to the package.
  EXPECT_EQ(InstalledVersions(), "framework-1.0.0\ncommon-2\n");
  EXPECT_EQ(Errors(H().logs()), Lines{});
  // Proves that the scripts started after the update and from the new file: the installed script
  // was replaced before Init ran.
  EXPECT_TRUE(GetComponent2<Norvane::LuaManager>()->GetObject("updated").AsBool());

  // The bar only moves forward, over one total: the bytes of the two files.
  const float total = static_cast<float>(20000 + script.size());
  ASSERT_FALSE(updates->progress.empty());
  // The first number of a pair is the bytes done, the second the total. A drop between neighbours
  // would show as a bar jumping back when the next file begins.
  for (size_t i = 1; i < updates->progress.size(); ++i)
    EXPECT_LE(updates->progress[i - 1][0], updates->progress[i][0]);
  for (const auto& pair : updates->progress) EXPECT_LE(pair[0], pair[1]);
  EXPECT_EQ(updates->progress.back()[1], total);

  // What the player saw: the check, the size question with its buttons, then the bar.
  Lines shown = screen->PrintedLines();
  // Gives the position where a line was first printed, or shown.size() if it never was. A missing
  // line would therefore pass as the later one of a comparison, so the last check below requires
  // the final line to be found. Through the chain, that proves the earlier ones were printed too.
  auto at = [&](const std::string& line) {
    return std::find(shown.begin(), shown.end(), line) - shown.begin();
  };
  EXPECT_LT(at("check for updates. . ."), at("20K need to be updated, do you want to update?"));
  EXPECT_LT(at("20K need to be updated, do you want to update?"), at("[ cancel ]"));
  // With the first file done, 20000 of 20048 bytes are 99.76 percent: shown as 99, with the last
  // cell of the bar still empty.
  EXPECT_LT(at("[ cancel ]"), at("[###################-]   99%"));
  EXPECT_LT(at("[###################-]   99%"), static_cast<long>(shown.size()));

  // The next start finds everything current: it fetches "Version.txt" alone.
  const size_t before = server.Fetched().size();
  // No Install() follows, so this start works on the data folder the update left, with "common-2"
  // recorded. It ends in "EndUpdateVersion" because there is nothing to update.
  Restart();
  StartShell();
  ASSERT_TRUE(StepUntilLine("EndUpdateVersion"));
  Lines fetched = server.Fetched();
  EXPECT_EQ(Lines(fetched.begin() + static_cast<long>(before), fetched.end()),
            Lines{"Version.txt"});
  EXPECT_EQ(Errors(H().logs()), Lines{});
}

// The server's file is read more leniently than the installed one. Blanks are trimmed, lines
// without a minus are skipped and a repeated key is allowed, where the installed file keeps its
// blanks and fails on the other two. In return both "framework" and "common" are required, which
// turns away pages that are not the file.
TEST(RemoteVersionTest, LinesSplitAtLineFeedsAndBothKeysMustBeThere) {
  struct Row {
    const char* name;
    std::string body;
    bool read;
    Lines entries;  // "key=value" in table order
  };
  // Some rows hide a second rule. A repeated key takes the later value but keeps its first place.
  // The HTML page does contain minus signs, so it is refused for its missing keys, not for lacking
  // entries. In the last row lines split at LF only, so the CR lands inside the value of "common".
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
      {"a version holding a CR, which the installed versions could not keep",
       "framework-1.0.0\r\ncommon-2\r!maps-3\r\n",
       false,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KeyValueTable table;
    EXPECT_EQ(VersionManager::ParseRemoteVersion(row.body, table), row.read);
    Lines entries;
    for (const auto& [key, value] : table.entries()) entries.push_back(key + "=" + *value);
    // A refused body must leave the table empty, not half filled: the rows that fail expect no
    // entries.
    EXPECT_EQ(entries, row.entries);
  }
}

TEST(UpdateSizeTextTest, KilobytesRoundedUpThenMegabytesToHundredths) {
  struct Row {
    float bytes;
    const char* text;
  };
  // Rows sit on either side of each rounding step. 1025 bytes are just over 1K and become 2K;
  // 1048575 is one byte short of a megabyte and stays in kilobytes as 1024K; 1572865 is one byte
  // over 1.5M and rounds up to 1.51M. Trailing zeros are dropped, so 10M has no decimals.
  const Row rows[] = {{0, "0K"},          {1, "1K"},          {1024, "1K"},      {1025, "2K"},
                      {1048575, "1024K"}, {1048576, "1M"},    {1572864, "1.5M"}, {1572865, "1.51M"},
                      {10485760, "10M"},  {104857600, "100M"}};
  for (const Row& row : rows) EXPECT_EQ(VersionManager::SizeText(row.bytes), row.text) << row.bytes;
}

class VersionCheckTest : public UpdateShellTest {};

// The installed package is "framework" 1.0.0 with "common" 1. A different "framework" on the
// server means a new package: OK opens its address and quits with code 0, while Cancel quits with
// the failure code. A version file that cannot be fetched or read leads to the retry box.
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
         // The first request fails and the second succeeds, so pressing OK must repeat the fetch
         // within the same start and then let it go on.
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
    // The server keeps counting across rows, so fetches before this point are cut off below.
    const size_t before = server.Fetched().size();
    // Every row sets the answer for "Version.txt" itself, so none inherits the failure served to
    // the row before.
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
    // No frame is stepped between the click and this check: quitting is requested by the button
    // press itself.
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
    // Only the row that accepts the new package ends with code 0, and only there may the address
    // be opened. Rows that go on or quit by Cancel must open nothing.
    EXPECT_EQ(H().engine().device().openedUrls,
              row.exitCode == 0 ? Lines{server.webUrl() + "ApkRes/asd.apk"} : Lines{});
    // None of these outcomes may touch the recorded versions, not even the row where the server
    // also offers "common" 5.
    EXPECT_EQ(InstalledVersions(), "framework-1.0.0\ncommon-1\n");
    H().engine().device().openedUrls.clear();
  }
}

// The old file names an earlier "framework" than the installed package. If that value were kept,
// the check would ask for a new package; instead the package's 1.0.0 replaces it. The missing
// "common" reads as "0", which differs from "1", so an update runs although no file needs
// fetching.
TEST_F(VersionCheckTest, ANewPackageOverOldDataTakesItsOwnFrameworkAndAMissingKeyReadsZero) {
  Install();
  Write(data() / "Version.txt", "framework-0.9.0\n");  // an older package's data, no "common"
  server.PublishVersions("1");
  server.PublishModel("common", PackagedCommon());
  StartShell();  // test mode: the limit is 0
  ASSERT_TRUE(StepUntilLine("OnCommonUpdated"));
  // Nothing is pending, and 0 bytes are not above a limit of 0, so the size question stays away.
  EXPECT_FALSE(updates->Has("OpenPanel:Common/UI/MessageBoxCsPanel/MessageBoxCs+data"));
  EXPECT_TRUE(H().logs().Contains("the installed versions have no \"common\": read as \"0\""));
  // Every file was current: nothing but the two lists fetched.
  EXPECT_EQ(server.Fetched(), (Lines{"Version.txt", "common/files.txt"}));
  EXPECT_EQ(InstalledVersions(), "framework-1.0.0\ncommon-1\n");
}

// The question appears when the pending bytes exceed the limit: 100 against 100 goes straight on,
// 101 asks. A limit of -1 asks even for nothing, with "0K", because 0 is above -1.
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
    // Without the extra file the list equals the installed package and only the version number
    // changes.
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
    if (row.pending) {
      EXPECT_EQ(Read(data() / "Common/new.bin").size(), row.pending);
    }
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
  // The file that the climbing path "../sentinel.txt" of the last row aims at.
  const fs::path sentinel = persistent() / "sentinel.txt";
  struct Row {
    const char* name;
    std::function<void(ResourceServer&)> fault;
    bool firstReplaced;  // the first file went in before the fault: "common" reads "0"
  };
  // Just one row fails after a file has gone in. There "common" must read "0", since the folder
  // then matches neither version 1 nor version 2. In the other rows the fault comes before the
  // first replacement, so the old version still describes the folder and stays.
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
         // The first entry is a good one, yet the row expects the old first file to stay: one bad
         // path refuses the whole list before anything is replaced. The bad entry has a plausible
         // hash and size, so the path alone is what is wrong with it.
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
    // Comes after PublishModel, so that the fault replaces the good answer for its path.
    row.fault(server);
    // Kept to prove later that a failed run leaves the local list as it was.
    const std::string localList = Read(data() / "common/files.txt");  // the package's
    AppConst::DownloadOutTime = 1;  // a short stall window on the manual clocks
    StartShell();
    AppConst::UpdateCommonLimit = -1;
    ASSERT_TRUE(StepUntil([&] { return Box().isOpened; }));
    // When the list cannot be fetched there is no size to ask about, and the first box is already
    // the retry box.
    if (!BoxShows(retry)) Box().view->okBtn->Click();  // the size question
    ASSERT_TRUE(StepUntil([&] { return BoxShows(retry); }));
    EXPECT_FALSE(updates->Has("OnUpdataComplete"));
    // A failed update must hold back the start: neither the completion message nor the game's
    // initialisation may have happened.
    EXPECT_FALSE(Norvane::GameManager::initialize);

    EXPECT_EQ(InstalledVersions(),
              row.firstReplaced ? "framework-1.0.0\ncommon-0\n" : "framework-1.0.0\ncommon-1\n");
    EXPECT_EQ(Read(data() / first), row.firstReplaced ? newFirst : oldFirst);
    EXPECT_EQ(Read(data() / second), oldSecond);
    EXPECT_EQ(Read(sentinel), "keep");
    EXPECT_EQ(Read(data() / "common/files.txt"), localList);  // replaced once all is in place
    // Searches the whole persistent folder, not just the data folder, for staged files.
    for (const auto& e : fs::recursive_directory_iterator(persistent()))
      EXPECT_NE(e.path().extension(), ".part") << e.path();

    // Fixed, the retry re-diffs and fetches only what is still missing or different.
    server.http.ReleaseStalls();
    // Puts the right answers back in place of the fault.
    server.PublishModel("common", files);
    const size_t before = server.Fetched().size();
    Box().view->okBtn->Click();
    // OK in the retry box begins again at the version file, and the limit is still -1, so the size
    // is asked once more.
    ASSERT_TRUE(StepUntil([&] { return Box().isOpened; }));  // the size question again
    Box().view->okBtn->Click();
    ASSERT_TRUE(StepUntilLine("OnCommonUpdated"));
    Lines fetched = server.Fetched();
    fetched.erase(fetched.begin(), fetched.begin() + static_cast<long>(before));
    Lines expected{"Version.txt", "common/files.txt"};
    // A first file that went in before the fault now matches the list and is not fetched again.
    if (!row.firstReplaced) expected.push_back(first);
    expected.push_back(second);
    EXPECT_EQ(fetched, expected);
    EXPECT_EQ(Read(data() / first), newFirst);
    EXPECT_EQ(Read(data() / second), newSecond);
    EXPECT_EQ(InstalledVersions(), "framework-1.0.0\ncommon-2\n");
  }
}

// A game whose scripts note every "VersionManager." callback and answer the size question
// as `answer` says; "maps" is a model the server offers beside "common".
class ModelUpdateTest : public UpdateShellTest {
 protected:
  // Each callback becomes one entry in "calls", its arguments joined by blanks. Progress is kept
  // apart because the number of reports varies from run to run. With "answer" unset the question
  // stays open, so a test can reply later. The failure callback restarts the run only if "again"
  // is set, and clears it first so this happens once.
  static constexpr const char* kScript = R"lua(
calls, progress = {}, {}
local function note(...)
  local t = {}
  for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end
  calls[#calls + 1] = table.concat(t, " ")
end
function VersionManager.IsUpdateModel(model, size)
  note("IsUpdateModel", model, size)
  if answer == "ok" then vm:OnUpdateOkClick(model)
  elseif answer == "no" then vm:OnModelUpdateCancelClick(model) end
end
function VersionManager.OnBeginUpdateModel(model) note("OnBeginUpdateModel", model) end
function VersionManager.OnDownloadProgressChange(model, done, total)
  progress[#progress + 1] = {done, total}
end
function VersionManager.OnUpdateComplete(model)
  note("OnUpdateComplete", model, vm:GetCurUpdataModel())
  vm:UpdateVersion(model, 0)  -- still busy until this returns: ignored
end
function VersionManager.OnUpdateFailed(model)
  note("OnUpdateFailed", model)
  if again then
    again = false
    vm:CancelUpdateModel(model)
    vm:UpdateVersion(model, 100000)
  end
end
function VersionManager.OnCancleUpdateModel(model) note("OnCancleUpdateModel", model) end
function VersionManager.OnModelDelete(model) note("OnModelDelete", model) end
Game = { Init = function() vm = Norvane.LuaHelper.GetVersionManager() end }
)lua";

  // A started shell whose scripts run, on an installed package; "maps" 3 offered.
  void StartGame(const std::function<void(ResourceServer&)>& serve = nullptr) {
    Restart();
    Install();
    // Replaces the installed script. It stays in place because the server offers the "common"
    // version that is already installed, so the start updates nothing.
    Write(data() / "Common/Lua/lua/Logic/Game.lua", kScript);
    server.PublishVersions("1", "1.0.0", "maps-3\r\n");
    server.PublishModel(
        "maps", {{"Maps/a.bin", std::string(1000, 'a')}, {"Maps/b.bin", std::string(2000, 'b')}});
    // Runs after the model is published, so a row can override single answers.
    if (serve) serve(server);
    StartShell();
    ASSERT_TRUE(StepUntilLine("EndUpdateVersion"));
  }
  Norvane::LuaManager& Lua() { return *GetComponent2<Norvane::LuaManager>(); }
  void Run(const std::string& code) { Lua().lua->DoString(code); }
  // Fetches the recorded callbacks through one Lua global: the list is joined with "|" and split
  // again here, which works as long as no entry contains that sign. An empty string gives an empty
  // list, not one empty entry.
  Lines Calls() {
    Run("result = table.concat(calls, '|')");
    Lines out;
    std::string all = Lua().GetObject("result").AsString();
    for (size_t start = 0; !all.empty() && start <= all.size();) {
      size_t bar = all.find('|', start);
      out.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    return out;
  }
  // Steps until no update runs or one waits for its answer (a few frames more, for stragglers).
  void Settle() {
    using State = VersionManager::UpdateState;
    // The result is not checked here. A run that never settles shows up in the callers' comparison
    // of the callbacks.
    StepUntil([&] {
      return versions().updateState() == State::Idle ||
             versions().updateState() == State::AwaitingAnswer;
    });
    for (int i = 0; i < 5; ++i) Step();
  }
};

TEST_F(ModelUpdateTest, ScriptCallbacksComeInTheirOrder) {
  struct Row {
    const char* name;
    std::function<void(ResourceServer&)> serve;
    std::string code;
    std::string answer;  // run once the code has settled
    Lines calls;
    // Whether "maps" ends up recorded, current and with its last file on disk.
    bool installed;
  };
  // The second "maps" is the current model as seen from inside the callback: it is still set there
  // and is cleared only afterwards.
  const Lines done = {"OnBeginUpdateModel maps", "OnUpdateComplete maps maps"};
  // "maps" has 1000 + 2000 pending bytes, so a limit of 3000 does not ask and -1 does. Names are
  // accepted in any case and reported in lower case. An OK sent before the question has been asked
  // is ignored, as is one sent after a cancel. A failed file reports the failure and then a
  // cancel, but when the callback has already cancelled and started a new run, the old one must
  // not cancel that.
  const Row rows[] = {
      {"asked, accepted",
       nullptr,
       "answer = 'ok'; vm:UpdateVersion('Maps', -1)",
       "",
       {"IsUpdateModel maps 3000", "OnBeginUpdateModel maps", "OnUpdateComplete maps maps"},
       true},
      {"within the limit: not asked", nullptr, "vm:UpdateVersion('maps', 3000)", "", done, true},
      {"declined",
       nullptr,
       "answer = 'no'; vm:UpdateVersion('maps', -1)",
       "",
       {"IsUpdateModel maps 3000"},
       false},
      {"asked once while busy, accepted later in capitals",
       nullptr,
       "vm:UpdateVersion('maps', -1); vm:UpdateVersion('maps', -1); vm:OnUpdateOkClick('maps')",
       "vm:OnUpdateOkClick('MAPS')",
       {"IsUpdateModel maps 3000", "OnBeginUpdateModel maps", "OnUpdateComplete maps maps"},
       true},
      {"cancelled while asked: a late OK counts for nothing",
       nullptr,
       "vm:UpdateVersion('maps', -1)",
       "vm:CancelUpdateModel('maps'); vm:OnUpdateOkClick('maps')",
       {"IsUpdateModel maps 3000", "OnCancleUpdateModel maps"},
       false},
      {"the list cannot be fetched",
       [](ResourceServer& s) { s.Serve("maps/files.txt", Answer::Error(404)); },
       "vm:UpdateVersion('maps', 100000)",
       "",
       {"OnUpdateFailed maps"},
       false},
      {"a file fails",
       [](ResourceServer& s) { s.Serve("Maps/b.bin", Answer::Error(404)); },
       "vm:UpdateVersion('maps', 100000)",
       "",
       {"OnBeginUpdateModel maps", "OnUpdateFailed maps", "OnCancleUpdateModel maps"},
       false},
      {"a run started inside the failure callback goes on",
       [](ResourceServer& s) {
         s.ServeInTurn("Maps/b.bin", {Answer::Error(404), Answer::Bytes(std::string(2000, 'b'))});
       },
       "again = true; vm:UpdateVersion('maps', 100000)",
       "",
       {"OnBeginUpdateModel maps", "OnUpdateFailed maps", "OnCancleUpdateModel maps",
        "OnBeginUpdateModel maps", "OnUpdateComplete maps maps"},
       true},
      {"names that are not models",
       nullptr,
       "vm:UpdateVersion('../maps', 0); vm:UpdateVersion('framework', 0)",
       "",
       {},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StartGame(row.serve);
    // Drops what the start logged, since the row with bad names compares the errors exactly.
    H().logs().Clear();
    Run(row.code);
    Settle();
    if (!row.answer.empty()) {
      Run(row.answer);
      Settle();
    }
    EXPECT_EQ(Calls(), row.calls);
    EXPECT_FALSE(versions().GetCurUpdataModel());
    EXPECT_EQ(versions().IsInstallVersion("MAPS"), row.installed);
    EXPECT_EQ(versions().IsLastVersion("maps"), row.installed);
    // Looks at the second file, which is the one that fails or is never reached in the rows
    // without an install.
    EXPECT_EQ(fs::exists(data() / "Maps/b.bin"), row.installed);
    if (row.installed) {
      EXPECT_EQ(InstalledVersions(), "framework-1.0.0\ncommon-1\nmaps-3\n");
      EXPECT_EQ(versions().GetInstalledModel(), "framework-common-maps");
      EXPECT_EQ(versions().GetVersion("maps"), "3");
      EXPECT_EQ(versions().GetVersion("Maps"), std::nullopt);  // looked up as passed
      EXPECT_EQ(Read(data() / "Maps/a.bin"), std::string(1000, 'a'));
      // Within one run the scripts' progress only grows, toward the pending total (0 while
      // the list is compared). How many reports a run gets depends on how fast it goes.
      if (std::count(row.calls.begin(), row.calls.end(), "OnBeginUpdateModel maps") == 1) {
        // Rows with two runs are left out, because the second run begins its count anew and the
        // numbers would drop between them.
        Run("ok = #progress > 0\n"
            "for i = 1, #progress do\n"
            "  local done, total = progress[i][1], progress[i][2]\n"
            "  ok = ok and (total == 0 or total == 3000) and done <= total\n"
            "  if i > 1 then ok = ok and done >= progress[i-1][1] end\n"
            "end");
        EXPECT_TRUE(Lua().GetObject("ok").AsBool());
      }
    }
    // Refused names are logged and reach no callback; the row's empty list of calls covers the
    // second half.
    if (std::string(row.name) == "names that are not models") {
      EXPECT_EQ(Errors(H().logs()),
                (Lines{"UpdateVersion refused the model name \"../maps\"",
                       "UpdateVersion refused \"framework\": it is the package's version"}));
    }
  }
}

// Deleting removes both the model's folder and its version entry. A refused name must change
// neither, while a missing folder is logged and does not keep the entry alive.
TEST_F(ModelUpdateTest, DeleteModel) {
  struct Row {
    const char* name;
    std::string model;
    std::function<void(ModelUpdateTest&)> before;
    Lines calls;
    std::string versionsAfter;
    Lines errors;
  };
  const std::string all = "framework-1.0.0\ncommon-1\nmaps-3\n";
  const std::string gone = "framework-1.0.0\ncommon-1\n";
  const fs::path maps = data() / "maps";
  const Row rows[] = {
      {"installed, in capitals", "MAPS", nullptr, {"OnModelDelete maps"}, gone, {}},
      {"its folder missing: logged, the entry goes all the same",
       "maps",
       [&](ModelUpdateTest&) { fs::remove_all(maps); },
       {"OnModelDelete maps"},
       gone,
       {"cannot delete ?: no such folder"}},
      {"being updated: cancelled first",
       "maps",
       [&](ModelUpdateTest&) {
         // Leaves an update waiting at its question, because the script has no answer set.
         // Although version 3 is recorded, the two offered files are not on disk, so all 3000
         // bytes are pending. DeleteModel has to cancel this run before it reports the deletion.
         Run("vm:UpdateVersion('maps', -1)");
         Settle();
       },
       {"IsUpdateModel maps 3000", "OnCancleUpdateModel maps", "OnModelDelete maps"},
       gone,
       {}},
      {"the package's own key",
       "framework",
       nullptr,
       {},
       all,
       {"DeleteModel refused \"framework\": it is the package's version"}},
      {"a path, not a model",
       "../maps",
       nullptr,
       {},
       all,
       {"DeleteModel refused the model name \"../maps\""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StartGame();
    // "maps" installed: its folder with a file, its entry.
    Write(data() / "maps/x.bin", "x");
    // Set in the table and written out, so memory and file agree before the deletion.
    versions().versionDic.Set("maps", "3");
    versions().WriteVersion();
    if (row.before) row.before(*this);
    H().logs().Clear();
    versions().DeleteModel(row.model);
    Settle();
    EXPECT_EQ(Calls(), row.calls);
    EXPECT_EQ(InstalledVersions(), row.versionsAfter);
    // The folder survives exactly where the entry does, that is in the two refused rows.
    EXPECT_EQ(fs::exists(data() / "maps"), row.versionsAfter == all);
    EXPECT_TRUE(fs::exists(data() / "Common"));
    Lines errors = Errors(H().logs());
    // The folder's path changes with the test environment. It is cut out up to the colon that
    // follows it, turning "cannot delete <path>: no such folder" into "cannot delete ?: no such
    // folder".
    for (std::string& e : errors)
      if (auto at = e.find(data().string()); at != std::string::npos)
        e = e.substr(0, at) + "?" + e.substr(e.find(':', at));
    EXPECT_EQ(errors, row.errors);
  }
}

// A process killed at any moment of an update: "common" never reads as current with a file
// that is not its own, the installed versions always read whole, and a later start finishes
// the job.
TEST_F(CommonUpdateTest, AnUpdateKilledAtAnyMomentRestartsIntoAConsistentDataFolder) {
  Install();
  auto files = PackagedCommon();
  std::vector<std::pair<std::string, std::string>> olds, news;
  for (int i = 0; i < 6; ++i) {
    const std::string path = "Common/data/f" + std::to_string(i) + ".bin";
    // Old and new contents differ in length and in letter, 60 against 70 bytes, so a file that is
    // cut short or mixed equals neither.
    olds.emplace_back(path, std::string(60, static_cast<char>('a' + i)));
    news.emplace_back(path, std::string(70, static_cast<char>('A' + i)));
    Write(data() / path, olds.back().second);
    files.push_back(news.back());
  }
  server.PublishVersions("2");
  server.PublishModel("common", files);
  for (const auto& [path, bytes] : news)  // slow enough to be caught in the middle
    server.Serve(path, Answer::Drip(bytes, std::chrono::milliseconds(1)));

  // The child runs the shell on real time until the scripts start, then exits 0.
  auto runUpdate = [&]() -> pid_t {
    // The parent returns at once with the child's id and goes on running the server; the child
    // continues below as the player's machine. Both work on the same data folder on disk.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    H().engine().SetHttpOptions({});
    StartShell();
    AppConst::UpdateCommonLimit = 1 << 30;  // no question
    auto last = std::chrono::steady_clock::now();
    auto started = [&] {
      return updates->Has("OnCommonUpdated") || updates->Has("EndUpdateVersion");
    };
    // Gives up after 20000 frames of at least 2 ms, some 40 seconds, and then exits with 3 so the
    // parent can tell a hang from success.
    for (int frame = 0; frame < 20000 && !started(); ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const auto now = std::chrono::steady_clock::now();
      H().Step(1, std::chrono::duration<double>(now - last).count());
      last = now;
    }
    // _exit skips exit handlers and static destructors, which in a forked copy would act on state
    // that belongs to the parent's test run.
    _exit(started() ? 0 : 3);
  };
  // Checks the folder after a child has ended and returns the recorded "common". Version 1 demands
  // the old content in every file and version 2 the new. With "0" a mix is allowed, but each file
  // must still be whole.
  auto consistent = [&] {
    KeyValueTable installed;
    KeyValueFile::ReadInto(data() / "Version.txt", installed);  // never half-written
    const std::string common = installed.Get("common").value_or("?");
    EXPECT_TRUE(common == "0" || common == "1" || common == "2") << common;
    for (size_t i = 0; i < news.size(); ++i) {
      const std::string bytes = Read(data() / news[i].first);
      if (common == "1") {
        EXPECT_EQ(bytes, olds[i].second) << news[i].first;
      } else if (common == "2") {
        EXPECT_EQ(bytes, news[i].second) << news[i].first;
      }
      EXPECT_TRUE(bytes == olds[i].second || bytes == news[i].second) << news[i].first;
    }
    return common;
  };

  const unsigned seed = std::random_device{}();
  // Prints the seed with any failure, so the same kill times can be drawn again.
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  std::set<std::string> seen;
  // The rounds share one data folder with no reinstall between them, so each child starts from
  // whatever the last kill left behind.
  for (int round = 0; round < 12; ++round) {
    const pid_t child = runUpdate();
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 500));
    // The child may have finished already. Until waitpid collects it its id stays taken, so the
    // signal cannot reach another process.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    seen.insert(consistent());
  }
  const pid_t child = runUpdate();
  int status = 0;
  // Polls for up to 30 seconds. Once the child has been collected, the waitpid below finds no such
  // child and returns -1, not 0, so the kill is skipped and the status read here is kept.
  for (int i = 0; i < 3000 && waitpid(child, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  // A child that had to be killed for taking too long did not exit by itself and fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(consistent(), "2");
  EXPECT_EQ(InstalledVersions(), "framework-1.0.0\ncommon-2\n");
  // Earlier rounds may have died with a staged file on disk; after the final start none may
  // remain.
  for (const auto& e : fs::recursive_directory_iterator(data()))
    EXPECT_NE(e.path().extension(), ".part") << e.path();
  // Recorded, not asserted: which versions the kills happen to catch depends on timing.
  RecordProperty("states_seen", testing::PrintToString(seen));
}

// If the waiting between attempts counted as silence, the stall window would end the download and
// bring up the retry box. The update has to finish instead, with no error logged.
TEST_F(CommonUpdateTest, ARetryWaitsOutItsBackOffWithoutCountingAsAStall) {
  Install();
  auto files = PackagedCommon();
  files.emplace_back("Common/late.bin", std::string(500, 'l'));
  server.PublishVersions("2");
  server.PublishModel("common", files);
  // Three server errors: 0.5 + 1 + 2 s of back-off, more than two stall windows of 1.5 s.
  server.ServeInTurn("Common/late.bin", {Answer::Error(503), Answer::Error(503), Answer::Error(503),
                                         Answer::Bytes(std::string(500, 'l'))});
  AppConst::DownloadOutTime = 1.5f;
  realPerFrame = std::chrono::milliseconds(4);  // a window is still a round trip or two
  StartShell();
  // Above the 500 pending bytes, so no question interrupts the run.
  AppConst::UpdateCommonLimit = 1000;
  ASSERT_TRUE(StepUntilLine("OnCommonUpdated"));
  // Three refusals and the success.
  EXPECT_EQ(server.http.RequestCount(std::string(kResPath) + "Common/late.bin"), 4);
  EXPECT_EQ(Read(data() / "Common/late.bin"), std::string(500, 'l'));
  EXPECT_EQ(Errors(H().logs()), Lines{});
}

TEST_F(CommonUpdateTest, AVersionFileThatCannotBeWrittenAtTheEndIsLoggedAndTheStartGoesOn) {
  Install();
  server.PublishVersions("2");
  server.PublishModel("common", PackagedCommon());  // all current: only the version changes
  StartShell();
  // Forces the size question although nothing is pending. The run waits there, which gives the
  // test a moment to spoil the version file after it was read and before it is written.
  AppConst::UpdateCommonLimit = -1;
  ASSERT_TRUE(StepUntil([&] { return Box().isOpened; }));
  fs::remove(data() / "Version.txt");
  fs::create_directory(data() / "Version.txt");  // read at the start; now nothing can replace it
  Box().view->okBtn->Click();
  ASSERT_TRUE(StepUntilLine("OnCommonUpdated"));
  EXPECT_TRUE(Norvane::GameManager::initialize);
  Lines errors = Errors(H().logs());
  // One error in total: the failed write is logged once and nothing else in the start breaks
  // because of it.
  ASSERT_EQ(errors.size(), 1u);
  // Compares only the start of the message; what follows the path is left open.
  EXPECT_EQ(errors[0].rfind("cannot replace " + (data() / "Version.txt").string(), 0), 0u)
      << errors[0];
}

TEST_F(ModelUpdateTest, QueriesHaveTheirOwnRules) {
  StartGame();
  versions().versionDic.Set("extra", "5");  // installed, unknown to the server
  // A model the server does not list counts as version "0" there, and asking leaves that "0" among
  // the needed versions. The installed "5" differs from it, while "0" below matches.
  EXPECT_FALSE(versions().IsLastVersion("extra"));
  EXPECT_EQ(versions().needVersion.Get("extra"), "0");
  versions().versionDic.Set("extra", "0");
  EXPECT_TRUE(versions().IsLastVersion("EXTRA"));
  EXPECT_FALSE(versions().IsLastVersion("maps"));  // offered, not installed
  EXPECT_TRUE(versions().IsLastVersion("common"));
  EXPECT_TRUE(versions().IsInstallVersion("Common"));
  // Unlike the two yes-or-no queries, which ignore case, this one looks the name up exactly as
  // given.
  EXPECT_EQ(versions().GetVersion("Common"), std::nullopt);
  EXPECT_EQ(versions().GetVersion("common"), "1");
  // Installed names joined by a minus in table order. "maps" is merely offered and does not
  // appear.
  EXPECT_EQ(versions().GetInstalledModel(), "framework-common-extra");
  EXPECT_EQ(versions().GetCurUpdataModel(), std::nullopt);
  // The same queries through Lua: an absent version arrives as nil, not as an empty string.
  Run("installed = vm:GetInstalledModel(); missing = vm:GetVersion('nothing')");
  EXPECT_EQ(Lua().GetObject("installed").AsString(), "framework-common-extra");
  EXPECT_TRUE(Lua().GetObject("missing").IsNil());

  VersionManager empty;  // never read
  EXPECT_EQ(empty.GetInstalledModel(), "");
}

}  // namespace
