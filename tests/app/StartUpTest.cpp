/*
 * Checks what instantiating a scene with the Main component does: which managers it adds and in
 * what order, that they are wired together before "StartGame" is broadcast, and how the scene's
 * switches end up in AppConst and Util. A probe placed before Main in the scene and a listener on
 * the broadcast record what lookups return at those two moments. The broadcast happens inside
 * Instantiate, so listeners and component types have to be registered beforehand. The last test
 * follows the managers through an unload and their own destruction.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Main.h"
#include "app/MyFirstContext2.h"
#include "app/Registrations.h"
#include "assets/ObjectPoolManager.h"
#include "assets/ResourceManager.h"
#include "core/AppConst.h"
#include "core/Messenger.h"
#include "core/ServiceContext.h"
#include "core/TimerManager.h"
#include "core/Util.h"
#include "engine/scene/SceneLoader.h"
#include "net/NetworkManager.h"
#include "scripting/LuaManager.h"
#include "scripting/PanelManager.h"
#include "scripting/SoundManager.h"
#include "startup/ConfigManager.h"
#include "startup/DownloadManager.h"
#include "startup/GameManager.h"
#include "startup/UIManager.h"
#include "startup/VersionManager.h"
#include "tests/fixtures/ShellHarness.h"

using namespace Norvane;

namespace {

// Sits before "GameManager" in the scene and asks for a manager in its own creation hook.
class EarlyAsker : public engine::Component {
 public:
  // Starts as true so that the test's EXPECT_FALSE also fails if Awake never ran.
  bool sawTimerManager = true;
  void Awake() override { sawTimerManager = GetComponent2<TimerManager>() != nullptr; }
};

// Records the state of the managers at the moment of the broadcast; checking after Instantiate
// could not tell whether the wiring was done in time.
class StartGameEar : public engine::Lifetime {
 public:
  int heard = 0;
  bool injected = false;
  bool lookupReady = false;
  bool fail = false;
  void OnStart() {
    ++heard;
    auto* game = GetComponent2<GameManager>();
    lookupReady = game != nullptr;
    // The chain tests `game` first, so a missing GameManager gives false and its fields are not
    // read.
    injected =
        game && game->luaManager && game->uiManager && game->configManager && game->resManager &&
        GetComponent2<UIManager>()->resManager && !GetComponent2<UIManager>()->binder.expired() &&
        GetComponent2<VersionManager>()->downloadManager &&
        GetComponent2<NetworkManager>()->luaManager && GetComponent2<PanelManager>()->resManager;
    // Thrown last, after the records above have been made.
    if (fail) throw std::runtime_error("start failed");
  }
};

// "Early" stands first in the array, ahead of the object that carries Main, so its Awake comes
// before any manager exists. The raw string is split in one place to insert the test mode as a
// JSON literal.
nlohmann::json StartScene(bool testMode) {
  return nlohmann::json::parse(R"([
    {"name": "Early", "components": [{"type": "EarlyAsker"}]},
    {"name": "Canvas", "children": [{"name": "UIRoot"}]},
    {"name": "GameManager", "components": [{"type": "Main", "fields": {
      "isEditorRes": false, "isReleaseResMode": false, "isUpdateModel": false,
      "isTestMode": )" + std::string(testMode ? "true" : "false") +
                               R"(, "isAssetBundleZipMode": true, "isLuaByteMode": false,
      "dontDestroyObjs": [{"ref": "Canvas"}]}}]}
  ])");
}

class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest() {
    RegisterComponents(h.engine().components());
    h.engine().components().Register<EarlyAsker>("EarlyAsker");
    // Must precede Instantiate, which broadcasts "StartGame" before it returns.
    Messenger::AddListener("StartGame", &ear, &StartGameEar::OnStart);
  }
  // Declared before the shell, so it is destroyed after it and the listener outlives everything
  // that could still broadcast.
  StartGameEar ear;
  fixtures::ShellHarness h;
};

template <class T>
bool IsAt(engine::SceneObject& o, size_t index) {
  // Type and identity are both checked: a component of the right class at this index still fails
  // if the lookup returns nothing or another instance.
  return dynamic_cast<T*>(&o.component(index)) != nullptr &&
         GetComponent2<T>() == &o.component(index);
}

}  // namespace

TEST_F(StartUpTest, ManagersAreAddedBoundAndInjectedBeforeStartGame) {
  engine::SceneLoader::Instantiate(h.engine(), StartScene(false));
  auto* host = h.scene().Find("GameManager");
  ASSERT_NE(host, nullptr);
  // Main plus twelve managers. Fatal, because the checks below index up to 12.
  ASSERT_EQ(host->componentCount(), 13u);
  EXPECT_NE(dynamic_cast<Main*>(&host->component(0)), nullptr);
  EXPECT_TRUE(IsAt<TimerManager>(*host, 1));
  EXPECT_TRUE(IsAt<ResourceManager>(*host, 2));
  EXPECT_TRUE(IsAt<SoundManager>(*host, 3));
  EXPECT_TRUE(IsAt<DownloadManager>(*host, 4));
  EXPECT_TRUE(IsAt<ObjectPoolManager>(*host, 5));
  EXPECT_TRUE(IsAt<NetworkManager>(*host, 6));
  EXPECT_TRUE(IsAt<VersionManager>(*host, 7));
  EXPECT_TRUE(IsAt<ConfigManager>(*host, 8));
  EXPECT_TRUE(IsAt<PanelManager>(*host, 9));
  EXPECT_TRUE(IsAt<UIManager>(*host, 10));
  EXPECT_TRUE(IsAt<GameManager>(*host, 11));
  // LuaManager comes after GameManager, yet the listener already saw it injected, so the broadcast
  // waits for the last manager.
  EXPECT_TRUE(IsAt<LuaManager>(*host, 12));
  EXPECT_EQ(ear.heard, 1);
  EXPECT_TRUE(ear.lookupReady);
  EXPECT_TRUE(ear.injected);
  // A lookup made before the managers exist returns null and does not create one.
  EXPECT_FALSE(h.scene().Find("Early")->GetComponent<EarlyAsker>()->sawTimerManager);
}

// The two rows differ only in isTestMode: it opens the log and warning gates and sets the update
// limit to 0, against closed gates and -1 without it. The error and exception gates stay open in
// both.
TEST_F(StartUpTest, TestModeSwitchRows) {
  struct Row {
    bool testMode;
    int updateLimit;
    bool logGate;
  };
  for (Row row : {Row{true, 0, true}, Row{false, -1, false}}) {
    SCOPED_TRACE(row.testMode);
    // A shell of its own for each row, so the component types have to be registered with it again.
    fixtures::ShellHarness fresh;
    RegisterComponents(fresh.engine().components());
    fresh.engine().components().Register<EarlyAsker>("EarlyAsker");
    engine::SceneLoader::Instantiate(fresh.engine(), StartScene(row.testMode));
    EXPECT_EQ(AppConst::IsTestModel, row.testMode);
    EXPECT_FALSE(AppConst::IsUseEditorRes);
    EXPECT_FALSE(AppConst::ReleaseResMode);
    EXPECT_FALSE(AppConst::UpdateMode);
    EXPECT_TRUE(AppConst::assetBundleZipMode);
    EXPECT_FALSE(AppConst::LuaByteMode);
    EXPECT_EQ(AppConst::UpdateCommonLimit, row.updateLimit);
    EXPECT_EQ(Util::isLogOpen, row.logGate);
    EXPECT_EQ(Util::isWarningOpen, row.logGate);
    EXPECT_TRUE(Util::isErrorOpen && Util::isExceptionOpen);
  }
}

// An exception from a listener stops at the broadcast, which logs its type and text. Instantiate
// returns normally and the full set of components is in place.
TEST_F(StartUpTest, FailingStartGameListenerIsLoggedAndCreationCompletes) {
  ear.fail = true;
  engine::SceneLoader::Instantiate(h.engine(), StartScene(true));
  EXPECT_EQ(h.logs().Count("broadcast error:std::runtime_error: start failed"), 1);
  EXPECT_NE(GetComponent2<LuaManager>(), nullptr);
  EXPECT_EQ(h.scene().Find("GameManager")->componentCount(), 13u);
}

TEST_F(StartUpTest, KeptObjectsSurviveASceneLoadAndLookupsEndWithTheManagers) {
  engine::SceneLoader::Instantiate(h.engine(), StartScene(false));
  h.Step();  // Main marks its objects before the first frame
  // A Ref turns false when its object is destroyed, so it can be tested after the unload where a
  // plain pointer would dangle.
  engine::Ref<engine::SceneObject> early(h.scene().Find("Early"));
  h.scene().UnloadObjects();
  h.Step();
  EXPECT_FALSE(early);
  // Canvas is listed in dontDestroyObjs, and its child is kept along with it; "Early" is not
  // listed and goes.
  EXPECT_NE(h.scene().Find("Canvas/UIRoot"), nullptr);
  ASSERT_NE(GetComponent2<GameManager>(), nullptr);
  h.scene().Destroy(*h.scene().Find("GameManager"));
  h.Step();
  // The lookup gives null after destruction, not a pointer to the old manager, and the context
  // instance is gone too.
  EXPECT_EQ(GetComponent2<GameManager>(), nullptr);
  EXPECT_EQ(MyFirstContext2::GetIns(), nullptr);
}
