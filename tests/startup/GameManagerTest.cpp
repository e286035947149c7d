/*
 * Checks the start-up decisions of GameManager: which language applies, whether the package must
 * be extracted, in what order the messages run, and how the script state is reopened and closed.
 * Most tests prepare a data folder, create the Main component from a scene and read the recorded
 * messages. A start without extraction completes inside that creation, so listeners must exist
 * before it and no frame has to be stepped. The last test needs no scene and checks the log hooks
 * given to an object pool.
 */
#include "startup/GameManager.h"

#include "assets/ObjectPool.h"
#include "core/ServiceContext.h"
#include "core/Util.h"
#include "scripting/LuaManager.h"
#include "tests/startup/StartupFixture.h"

namespace {

using Norvane::GameManager;
using namespace startuptest;

class GameManagerTest : public StartupTest {
 protected:
  // A data folder that needs no extraction.
  void InstalledData(const std::string& config) {
    // The Common folder and Version.txt together are what keeps a release-mode start from
    // extracting; ExtractionDecision takes each away in turn.
    fs::create_directories(data() / "Common");
    Write(data() / "Version.txt", "framework-1.0.0\ncommon-1\n");
    // An empty `config` leaves the file out altogether, which stands for a device without a
    // setting.
    if (!config.empty()) Write(data() / "Config.txt", config);
    // The script counts its own Init calls, so a test can tell one call from none or from two.
    Write(data() / "Logic/Game.lua",
          "Game = { Init = function() initCalls = (initCalls or 0) + 1 end }\n");
  }
};

TEST_F(GameManagerTest, LanguageComesFromTheSettingElseTheDevice) {
  struct Row {
    const char* name;
    int device;
    const char* config;  // "" = no Config.txt
    int id;
    const char* text;
    bool warned;
  };
  // Each `id` is a text that differs between the languages in question. Text 4 is "确 定" under
  // setting 40, "確 定" on the traditional device and "ok" under setting 6, so a wrong choice cannot
  // pass.
  const Row rows[] = {
      {"traditional device, no setting", 41, "", 1, "釋放檔案。。。", false},
      {"setting 40 on an English device", 10, "language-40\n", 4, "确 定", false},
      {"setting 6 is English", 41, "language-6\n", 4, "ok", false},
      {"empty setting: the device", 41, "language-\n", 4, "確 定", false},
      {"not a number: the device", 40, "language-abc\n", 6, "提 示", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(data());
    GameManager::ResetForTests();
    fixtures::ShellHarness shell;
    RegisterComponents(shell.engine().components());
    shell.engine().device().persistentDataPath = persistent().string();
    shell.engine().device().systemLanguage = row.device;
    InstalledData(row.config);
    std::string seen;
    MessageTrace ear;
    // The text is fetched while BeginUpdateVersion is being sent: the setting has been read by
    // then, and the language table still exists. After the start-up it would be too late, as the
    // last check of the row shows.
    Messenger::AddListener("BeginUpdateVersion", Callback<>::Bind(ear, &seen, [&] {
                             seen = GameManager::GetLanguageVal(row.id);
                           }));
    nlohmann::json scene = nlohmann::json::parse(R"([{"name": "GameManager", "components": [
        {"type": "Main", "fields": {"isEditorRes": false, "isReleaseResMode": false,
         "isUpdateModel": false, "isTestMode": true}}]}])");
    engine::SceneLoader::Instantiate(shell.engine(), scene);
    EXPECT_EQ(seen, row.text);
    // Compared with the flag in both directions, so an empty or numeric setting must not give the
    // warning.
    EXPECT_EQ(shell.logs().Contains("the setting language is not a number: \"abc\""), row.warned);
    // The scripts have started: the table is gone for good.
    EXPECT_TRUE(GameManager::initialize);
    EXPECT_EQ(GameManager::GetLanguageVal(7), "");
  }
}

TEST_F(GameManagerTest, NoUpdateStartRunsMessageByMessageInsideMainsCreation) {
  InstalledData("language-10\n");
  Start(false);
  // Nothing stepped: all of it happened inside Instantiate.
  EXPECT_EQ(trace->lines, (Lines{"StartGame", "begin_read_config", "BeginUpdateVersion",
                                 "OnUpdataComplete", "EndUpdateVersion"}));
  EXPECT_TRUE(GameManager::initialize);
  // "Game.Init" has run before the creation returned.
  auto* lua = GetComponent2<Norvane::LuaManager>();
  ASSERT_NE(lua, nullptr);
  // Exactly 1 also rules out a second Init during the same start.
  EXPECT_EQ(lua->GetObject("initCalls").AsNumber(), 1);
  EXPECT_EQ(h.engine().device().targetFrameRate, 30);
  EXPECT_EQ(h.engine().device().sleepTimeout, engine::sleep_timeout::kNeverSleep);
  EXPECT_TRUE(h.engine().device().runInBackground);
  // The data folder holds no bundles: the bundle manager's manifest line is the only error.
  for (const std::string& e : h.logs().Messages(engine::LogType::Error))
    EXPECT_EQ(e.rfind("uri LoadFromFile error:", 0), 0u) << e;
}

TEST_F(GameManagerTest, ExtractionDecision) {
  const std::string panel = "OpenPanel:Common/UI/ReleaseOrUpdate/ReleaseOrUpdate";
  struct Row {
    const char* name;
    bool releaseMode;
    bool common;
    bool version;
    bool extracts;
  };
  // The third row shows that Config.txt takes no part in the decision, while the first shows that
  // an empty folder is accepted when release mode is off.
  const Row rows[] = {
      {"release mode off, empty data folder", false, false, false, false},
      {"complete without Config.txt", true, true, true, false},
      {"no Common/", true, false, true, true},
      {"no Version.txt", true, true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GameManager::ResetForTests();
    fs::remove_all(persistent());
    fs::create_directories(persistent());
    fixtures::ShellHarness shell;
    RegisterComponents(shell.engine().components());
    shell.engine().device().persistentDataPath = persistent().string();
    shell.engine().device().dataPath = package().string();
    if (row.common) fs::create_directories(data() / "Common");
    if (row.version) Write(data() / "Version.txt", "framework-1\ncommon-1\n");
    MessageTrace ear;
    nlohmann::json scene = nlohmann::json::parse(R"([{"name": "GameManager", "components": [
        {"type": "Main", "fields": {"isEditorRes": false, "isUpdateModel": false}}]}])");
    // The literal above fixes the other fields; this one varies by row and is set before the scene
    // is created.
    scene[0]["components"][0]["fields"]["isReleaseResMode"] = row.releaseMode;
    engine::SceneLoader::Instantiate(shell.engine(), scene);
    if (row.extracts) {
      // No frame is stepped, so the list ends where the extraction has just begun.
      EXPECT_EQ(ear.lines, (Lines{"StartGame", panel, "BeginExtractFile"}));
    } else {
      // Fatal, because the next check builds a range of three messages from the start.
      ASSERT_GE(ear.lines.size(), 3u);
      EXPECT_EQ(Lines(ear.lines.begin(), ear.lines.begin() + 3),
                (Lines{"StartGame", "begin_read_config", "BeginUpdateVersion"}));
      EXPECT_FALSE(ear.Has("BeginExtractFile"));
      // No Config.txt in the data folder: the read fails, is logged, and start-up goes on.
      EXPECT_TRUE(shell.logs().Contains("broadcast error:"));
      // Without Version.txt the start does not reach its end, so this message follows the row's
      // `version` flag and not the missing Config.txt.
      EXPECT_EQ(ear.Has("EndUpdateVersion"), row.version);
    }
  }
}

}  // namespace

TEST_F(GameManagerTest, ReOpenLuaStartsAFreshStateTwoFramesLaterWithoutGameClose) {
  InstalledData("language-10\n");
  Write(data() / "Logic/Game.lua",
        "Game = { Init = function() initCalls = (initCalls or 0) + 1 end,\n"
        "         Close = function() Util.Log('Game.Close called') end }\n");
  Start(false);
  auto* lua = GetComponent2<Norvane::LuaManager>();
  ASSERT_NE(lua, nullptr);
  // A global set in the running state by hand. No script sets it again, so finding it later would
  // mean that the old state survived.
  lua->lua->DoString("marker = true");
  GetComponent2<GameManager>()->ReOpenLua();
  EXPECT_TRUE(lua->IsInitLua());  // nothing happens inside the call
  h.Step();
  EXPECT_FALSE(lua->IsInitLua());  // closed at the next frame
  h.Step();
  EXPECT_TRUE(lua->IsInitLua());                  // and open again one frame later
  EXPECT_TRUE(lua->GetObject("marker").IsNil());  // a fresh state
  // The counter lives in the Lua state, so it reads 1 after the reopening, not 2: Init ran once in
  // the new state.
  EXPECT_EQ(lua->GetObject("initCalls").AsNumber(), 1);
  EXPECT_EQ(h.logs().Count("Game.Close called"), 0);
  // Release tells the scripts, while the state is still there.
  h.scene().Destroy(*h.scene().Find("GameManager"));
  h.Step();
  // The count goes from 0 to 1 here: closing the state for a reopening does not call Game.Close,
  // destroying the GameManager does.
  EXPECT_EQ(h.logs().Count("Game.Close called"), 1);
  EXPECT_EQ(h.logs().Count("~GameManager was destroyed"), 1);
}

namespace {

// The stream operator supplies the text that the hooks log, so Gem{7} appears as "gem 7".
struct Gem {
  int value;
  friend std::ostream& operator<<(std::ostream& os, const Gem& g) {
    return os << "gem " << g.value;
  }
  friend bool operator==(const Gem&, const Gem&) = default;
};

TEST(GameManagerPoolHooksTest, LogTheElementsTextFormWhateverTheGates) {
  fixtures::ShellHarness h;
  // Both log gates are shut on purpose; the hooks' lines must still arrive.
  Util::isLogOpen = false;
  Util::isWarningOpen = false;
  Norvane::ObjectPool<Gem> pool(GameManager::OnPoolGetElement<Gem>,
                                GameManager::OnPoolPushElement<Gem>);
  // Released before the Get, so the pool has an element to hand back and both hooks log the same
  // "gem 7".
  pool.Release(Gem{7});
  pool.Get();
  GameManager::OnPoolGetElement(std::string("text"));
  // A shared pointer is logged by what it points to, "gem 8", not by its address.
  GameManager::OnPoolPushElement(std::make_shared<Gem>(Gem{8}));
  // Null pointers, shared or plain, must log the bare prefix with nothing behind it instead of
  // being dereferenced.
  GameManager::OnPoolPushElement(std::shared_ptr<Gem>());
  GameManager::OnPoolGetElement(static_cast<const char*>(nullptr));
  GameManager::OnPoolGetElement(42);
  EXPECT_EQ(h.logs().Messages(engine::LogType::Log),
            (std::vector<std::string>{"OnPoolPushElement--->>>gem 7", "OnPoolGetElement--->>>gem 7",
                                      "OnPoolGetElement--->>>text", "OnPoolPushElement--->>>gem 8",
                                      "OnPoolPushElement--->>>", "OnPoolGetElement--->>>",
                                      "OnPoolGetElement--->>>42"}));
}

}  // namespace
