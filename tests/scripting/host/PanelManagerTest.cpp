/*
 * Runs PanelManager's CreatePanel and ClosePanel from script code against small bundles written
 * for the test, then checks the panels in the scene, the bundles' reference counts, the log and
 * the calls the scripts recorded. The fixture writes the manifest and bundles before Start(),
 * since the component and the script world are then built on the running resource manager. Use()
 * stores the component in the script global PanelManager, through which the tests reach it. Tests
 * create the UI root themselves, so that one can leave it out. The last two cover SoundManager,
 * one of them through the same script global.
 */
#include "scripting/PanelManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Util.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "scripting/SoundManager.h"
#include "tests/assets/BundleFixture.h"
#include "tests/scripting/host/ScriptWorld.h"

using engine::SceneObject;
using nlohmann::json;
using Norvane::PanelManager;

namespace {

// The package holds loginpanel (template Main/LoginPanel, whose script class records its
// hooks), shop (template Shop) and broken (a template that does not build).
class PanelManagerTest : public assettest::BundleFixture {
 protected:
  PanelManagerTest() {
    // A fixed 800 x 600 screen gives the stretched rects made by Root() a known size.
    h.engine().device().screenWidth = 800;
    h.engine().device().screenHeight = 600;
    WriteManifest(packRoot,
                  {{"loginpanel.assetpak", {}}, {"shop.assetpak", {}}, {"broken.assetpak", {}}});
    // Layer 5, scale 2 and the offset of 10 differ from what a created panel must have (layer 0,
    // scale 1, position 0), so a value left over from the template shows up in the test.
    WriteTemplate("loginpanel.assetpak", "Main/LoginPanel", R"({"name": "LoginRoot", "layer": 5,
      "scale": [2, 2, 2], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [10, 10]},
      "components": [{"type": "LuaBehaviour", "fields": {"luaFile": "View/Login"}}]})");
    // There is no rect here: the plain position [4, 5, 6] has to be set back to zero.
    WriteTemplate("shop.assetpak", "Shop", R"({"name": "ShopRoot", "position": [4, 5, 6]})");
    WriteTemplate("broken.assetpak", "Main/Broken",
                  R"({"name": "B", "components": [{"type": "Nope"}]})");
    Start();
    panels = &rm->gameObject().AddComponent<PanelManager>();
    panels->resManager = engine::Ref<Norvane::ResourceManager>(rm);
    world.emplace(h);
    world->Run("Define('View/Login', 'Login'); function Use(pm) PanelManager = pm end");
    // Use() puts the component into the script global; a later call with another object replaces
    // it, as the sound test does.
    world->host->CallFunctionArgNoReture("Use",
                                         engine::Variant(engine::Ref<engine::Object>(panels)));
  }

  // Writes a bundle that holds the one given template: a leading byte x, then the finished bundle
  // data. The tree must be valid JSON, since json::parse throws otherwise.
  void WriteTemplate(const std::string& bundle, const std::string& asset, const std::string& tree) {
    shellpack::BundleWriter w;
    w.AddTemplate(asset, json::parse(tree));
    WriteBytes(packRoot + bundle, "x" + w.Finish(false));
  }
  // Stretches a canvas over the screen and UIRoot over the canvas, with anchors from 0 to 1. A new
  // pair is made per call, so a test calls it once, and before the CreatePanel that is meant to
  // find the root.
  SceneObject& Root() {
    SceneObject& canvas = h.scene().CreateObject("Canvas");
    canvas.transform().rect = engine::RectPlacement{{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}};
    canvas.AddComponent<engine::ui::Canvas>();
    SceneObject& root = h.scene().CreateObject("UIRoot", &canvas);
    root.transform().rect = engine::RectPlacement{{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}};
    return root;
  }
  void Run(const std::string& code) { world->Run(code); }

  PanelManager* panels = nullptr;
  // Optional because it is built late, in the constructor's body after Start(). Being a member of
  // the derived class, it is destroyed before the harness h it was built on, which belongs to the
  // base.
  std::optional<scripttest::ScriptWorld> world;
};

}  // namespace

TEST_F(PanelManagerTest, APanelIsACopyUnderTheRootNamedAfterItsBundle) {
  SceneObject& root = Root();
  Run("PanelManager:CreatePanel('Main/LoginPanel', function(go) Rec('made', go) end)");
  ASSERT_EQ(root.childCount(), 1u);
  SceneObject& panel = root.child(0);
  EXPECT_EQ(panel.name(), "LoginPanel");
  EXPECT_EQ(panel.layer(), 0);
  EXPECT_EQ(panel.transform().localScale, (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(engine::ui::RectTransform::LocalPosition(panel, h.engine().device()),
            (engine::Vec3{0, 0, 0}));
  // The copy's script class woke while it was being made, then the function got the copy.
  EXPECT_EQ(world->TakeCalls(), "Awake({<LoginRoot>}) | made(<LoginPanel>)");
  // Count matches part of a message: the shorter text CreatePanel::>> further down counts this
  // same entry.
  EXPECT_EQ(h.logs().Count("CreatePanel::>> Main/LoginPanel Main/LoginPanel (Template)"), 1);
  EXPECT_EQ(Count("loginpanel.assetpak"), 1);

  // With the switch off the second panel is made without a log entry, so the count stays at 1. The
  // call also leaves out the function, which is optional.
  Util::isLogOpen = false;
  Run("PanelManager:CreatePanel('Main/LoginPanel')");
  EXPECT_EQ(h.logs().Count("CreatePanel::>>"), 1);
  ASSERT_EQ(root.childCount(), 2u);
  EXPECT_EQ(root.child(1).name(), "LoginPanel");  // later panels over earlier ones
  EXPECT_EQ(Count("loginpanel.assetpak"), 2);

  Run("PanelManager:ClosePanel('LoginPanel')");  // looks for LoginPanelPanel
  h.Step();
  EXPECT_EQ(root.childCount(), 2u);
  // Login becomes LoginPanel, the name of both children, yet one call removes one of them.
  Run("PanelManager:ClosePanel('Login')");
  h.Step();
  EXPECT_EQ(root.childCount(), 1u);
  EXPECT_EQ(Count("loginpanel.assetpak"), 2);  // the scripts give the references back
}

// Without a slash the name serves twice: asset Shop in bundle shop.assetpak. With a folder, as in
// Main/LoginPanel, the last part in lower case names the bundle and the whole path is the asset.
TEST_F(PanelManagerTest, ANameWithoutFolderIsBundleAndAsset) {
  SceneObject& root = Root();
  Run("PanelManager:CreatePanel('Shop', nil)");
  ASSERT_EQ(root.childCount(), 1u);
  EXPECT_EQ(root.child(0).name(), "Shop");
  EXPECT_EQ(root.child(0).transform().localPosition, (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(Count("shop.assetpak"), 1);
}

TEST_F(PanelManagerTest, NothingLoadedCallsNothing) {
  SceneObject& root = Root();
  // The function would record a call, so the empty TakeCalls() at the end proves that none of the
  // three failures reached it.
  const char* call = "PanelManager:CreatePanel('%s', function() Rec('called') end)";
  auto create = [&](const std::string& name) {
    std::string code = call;
    code.replace(code.find("%s"), 2, name);
    Run(code);
  };
  create("Main/Nope");  // no such bundle
  EXPECT_EQ(h.logs().Count("uri LoadFromFile error:"), 1);
  EXPECT_EQ(Count("nope.assetpak"), -1);
  create("Other/LoginPanel");  // no such template: the bundle's reference stays taken
  EXPECT_EQ(Count("loginpanel.assetpak"), 1);
  create("Main/Broken");
  EXPECT_EQ(h.logs().Count("CreatePanel: the template Main/Broken does not build"), 1);
  EXPECT_EQ(world->TakeCalls(), "");
  EXPECT_EQ(root.childCount(), 0u);
  EXPECT_EQ(h.logs().Count("CreatePanel::>>"), 0);
}

TEST_F(PanelManagerTest, WithoutARootThePanelStaysAtTheTopAndTheRootIsSoughtAgain) {
  Run("PanelManager:CreatePanel('Shop')");
  ASSERT_NE(h.scene().Find("Shop"), nullptr);
  EXPECT_EQ(h.scene().Find("Shop")->parent(), nullptr);
  Run("PanelManager:ClosePanel('Sho')");  // no root: nothing happens
  // The root appears after a panel was created without one. The next CreatePanel finds it and
  // keeps it in parent, so the failed search was not remembered; the first panel stays where it
  // was.
  SceneObject& root = Root();
  Run("PanelManager:CreatePanel('Shop')");
  EXPECT_EQ(root.childCount(), 1u);
  EXPECT_EQ(panels->parent.get(), &root);
}

// No argument, three arguments and a number in place of the name are turned down with the same
// message.
TEST_F(PanelManagerTest, CreatePanelTakesOneOrTwoArguments) {
  for (const char* code : {"PanelManager:CreatePanel()", "PanelManager:CreatePanel('a', nil, 3)",
                           "PanelManager:CreatePanel(3)"}) {
    SCOPED_TRACE(code);
    EXPECT_NE(
        world->Error(code).find("invalid arguments to method: Norvane.PanelManager.CreatePanel"),
        std::string::npos);
  }
}

TEST_F(PanelManagerTest, SoundOperationsArePlaceholders) {
  auto& sound = rm->gameObject().AddComponent<Norvane::SoundManager>();
  world->host->CallFunctionArgNoReture(
      "Use", engine::Variant(engine::Ref<engine::Object>(&sound)));  // as PanelManager
  Run(R"(
    local s = PanelManager
    Rec('sound', s:LoadAudioClip('Sound/bgm'), s:CanPlayBackSound(), s:CanPlaySoundEffect())
    Rec('plays', s:PlayBacksound('bgm', true))
    Rec('plays', s:Play(nil, nil)))");
  // A call without a return value adds nothing to Rec's arguments and shows as plays(), whereas a
  // returned nil is recorded as nil, as for the clip.
  EXPECT_EQ(world->TakeCalls(), "sound(nil, false, false) | plays() | plays()");
}

TEST_F(PanelManagerTest, SoundFindsItsObjectsAudioSourceBeforeItsFirstFrame) {
  // This one sits on an object without an AudioSource and must come through the first frame with a
  // null audio1.
  auto& quiet = rm->gameObject().AddComponent<Norvane::SoundManager>();
  auto& other = h.scene().CreateObject("WithSource");
  auto& source = other.AddComponent<engine::AudioSource>();
  auto& found = other.AddComponent<Norvane::SoundManager>();
  EXPECT_FALSE(found.audio1);  // null until the first frame
  h.Step();
  EXPECT_FALSE(quiet.audio1);
  EXPECT_EQ(found.audio1.get(), &source);
}
