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
  screen = std::make_unique<ScreenCapture>(h.engine());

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
  EXPECT_EQ(Errors(h.logs()), Lines{});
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
  EXPECT_EQ(Errors(h.logs()), Lines{});
}

}  // namespace
