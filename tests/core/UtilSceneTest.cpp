#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/WorldComponents.h"
#include "engine/animation/Animator.h"
#include "engine/bundle/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiComponents.h"
#include "tests/fixtures/ShellHarness.h"

namespace {

using engine::Camera;
using engine::SceneObject;
using engine::Vec3;

class UtilSceneTest : public testing::Test {
 protected:
  UtilSceneTest() {
    device().screenWidth = 1080;
    device().screenHeight = 2400;
  }
  engine::Device& device() { return h.engine().device(); }
  Camera& MakeCamera(const char* name, const char* tag, Vec3 position, bool orthographic) {
    auto& o = h.scene().CreateObject(name);
    o.setTag(tag);
    o.transform().localPosition = position;
    auto& c = o.AddComponent<Camera>();
    c.orthographic = orthographic;
    return c;
  }
  fixtures::ShellHarness h;
};

TEST_F(UtilSceneTest, LookupsFailClearlyAndCacheUntilTheirObjectIsGone) {
  EXPECT_THROW(Util::GetUICamera(), SceneLookupError);
  EXPECT_THROW(Util::GetUIScreenWidth(), SceneLookupError);
  EXPECT_THROW(Util::GetMainCanvasTr(), SceneLookupError);
  EXPECT_FALSE(Util::uiCamera);

  h.scene().CreateObject("Tagged").setTag("GuiCamera");  // tagged, but no camera
  EXPECT_THROW(Util::GetUICamera(), SceneLookupError);
  h.scene().DestroyImmediate(*h.scene().Find("Tagged"));

  Camera& first = MakeCamera("First", "GuiCamera", {}, true);
  EXPECT_EQ(&Util::GetUICamera(), &first);
  Camera& second = MakeCamera("Second", "GuiCamera", {}, true);
  EXPECT_EQ(&Util::GetUICamera(), &first);  // cached
  h.scene().Destroy(first.gameObject());
  h.Step();
  EXPECT_EQ(&Util::GetUICamera(), &second);            // looked up again
  EXPECT_THROW(Util::GetSCamera(), SceneLookupError);  // another tag

  auto& canvas = h.scene().CreateObject("Canvas");
  canvas.AddComponent<engine::ui::Canvas>();
  EXPECT_EQ(Util::GetUIScreenWidth(), 1080);
  EXPECT_EQ(Util::GetUIScreenHeight(), 2400);
  EXPECT_EQ(&Util::GetMainCanvasTr(), &canvas);

  EXPECT_TRUE(Util::IsHasNil({}));
  EXPECT_FALSE(Util::IsHasNil(engine::Variant(engine::Ref<engine::Object>(canvas))));
  engine::Variant stale{engine::Ref<engine::Object>(canvas)};
  h.scene().DestroyImmediate(canvas);
  EXPECT_TRUE(Util::IsHasNil(stale));
  EXPECT_FALSE(Util::IsHasNil(engine::Variant(3)));
}

TEST_F(UtilSceneTest, WorldPositionsBecomeInterfacePositions) {
  // The scene camera looks down +z from (0, 0, -10); the interface camera is orthographic,
  // one unit per pixel, centred on the screen.
  MakeCamera("Scene", "MainCamera", {0, 0, -10}, false);
  Camera& ui = MakeCamera("Ui", "GuiCamera", {540, 1200, -100}, true);
  ui.orthographicSize = 1200;
  struct Case {
    const char* name;
    Vec3 world, ui;
  } cases[] = {
      {"on the axis", {0, 0, 25}, {540, 1200, 0}},
      {"right edge at distance 10", {5.773503f * 0.45f, 0, 0}, {1080, 1200, 0}},
      {"top edge at distance 20", {0, 2 * 5.773503f, 10}, {540, 2400, 0}},
  };
  for (const Case& c : cases) {
    Vec3 got = Util::ToUIPos2(c.world);
    EXPECT_NEAR(got.x, c.ui.x, 0.05f) << c.name;
    EXPECT_NEAR(got.y, c.ui.y, 0.05f) << c.name;
    EXPECT_EQ(got.z, 0) << c.name;
  }
  auto& label = h.scene().CreateObject("Label");
  Util::SetToUIPos(&label, 0, 0, 25);
  EXPECT_EQ(label.WorldPosition(), (Vec3{540, 1200, 0}));
  EXPECT_THROW(Util::ToUIPos2FromCamera(nullptr, {}), SceneLookupError);
  EXPECT_THROW(Util::SetToUIPos2(nullptr, {}), SceneLookupError);
}

TEST_F(UtilSceneTest, ObjectsAreFoundCopiedParentedAndCleared) {
  engine::ui::RegisterUiComponents(h.engine().components());
  auto& root = h.scene().CreateObject("Root");
  auto& panel = h.scene().CreateObject("Panel", &root);
  auto& item = h.scene().CreateObject("Item", &panel);
  h.scene().CreateObject("Icon", &item).AddComponent<engine::ui::Image>();
  EXPECT_EQ(Util::Child(root, "Panel/Item"), &item);
  EXPECT_EQ(Util::Child(root, "Item"), nullptr);  // a plain name is a direct child
  EXPECT_EQ(Util::Peer(panel, "Panel"), &panel);
  EXPECT_THROW(Util::Peer(root, "Panel"), SceneLookupError);

  // The list's frame is turned; the copy keeps the item's world rotation.
  auto& list = h.scene().CreateObject("List");
  list.transform().localPosition = {5, 5, 5};
  list.transform().localEulerAngles = {0, 0, 90};
  item.transform().localPosition = {3, 0, 0};
  item.transform().localScale = {2, 2, 2};
  SceneObject* copy = Util::Instantiate(item, &list);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), &list);
  EXPECT_EQ(copy->name(), "Item");
  EXPECT_EQ(copy->LocalPosition(), (Vec3{}));
  EXPECT_EQ(copy->transform().localScale, (Vec3{1, 1, 1}));
  EXPECT_EQ(copy->transform().localEulerAngles, (Vec3{0, 0, 270}));
  ASSERT_NE(copy->FindChild("Icon"), nullptr);
  EXPECT_NE(copy->FindChild("Icon")->GetComponent<engine::ui::Image>(), nullptr);
  EXPECT_EQ(item.parent(), &panel);  // the original stays

  engine::Template prefab("Row", nlohmann::json::parse(R"({"name": "Row", "position": [9, 9, 9],
      "scale": [3, 3, 3], "children": [{"name": "Cell"}]})"));
  SceneObject* row = Util::NewObjToParent(prefab, &panel);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->parent(), &panel);
  EXPECT_EQ(row->WorldPosition(), panel.WorldPosition());
  EXPECT_EQ(row->transform().localScale, (Vec3{1, 1, 1}));
  EXPECT_NE(row->FindChild("Cell"), nullptr);

  auto& loose = h.scene().CreateObject("Loose");
  loose.transform().localPosition = {7, 0, 0};
  loose.transform().localScale = {4, 4, 4};
  Util::SetParent(loose, &list);
  EXPECT_EQ(loose.parent(), &list);
  EXPECT_EQ(loose.WorldPosition(), list.WorldPosition());
  EXPECT_EQ(loose.transform().localScale, (Vec3{1, 1, 1}));

  ASSERT_EQ(list.childCount(), 2u);
  Util::ClearChild(&list);
  Util::ClearChild(nullptr);
  EXPECT_EQ(list.childCount(), 2u);  // at the end of the frame
  h.Step();
  EXPECT_EQ(list.childCount(), 0u);
}

TEST_F(UtilSceneTest, AddReplacesEveryComponentOfItsTypeAndGetFindsOneByPath) {
  auto& root = h.scene().CreateObject("Root");
  auto& leaf = h.scene().CreateObject("Leaf");
  leaf.SetParent(&root);
  auto& first = leaf.AddComponent<engine::ui::Image>();
  leaf.AddComponent<engine::ui::Image>();

  auto& fresh = Util::Add<engine::ui::Image>(leaf);
  EXPECT_NE(&fresh, &first);
  h.Step();  // the old ones go at the end of the frame
  EXPECT_EQ(leaf.GetComponents<engine::ui::Image>(), std::vector<engine::ui::Image*>{&fresh});

  EXPECT_EQ(Util::Get<engine::ui::Image>(root, "Leaf"), &fresh);
  EXPECT_EQ(Util::Get<engine::ui::Image>(fresh, ""), &fresh);  // from a component, its own object
  EXPECT_EQ(Util::Get<engine::ui::Image>(root, "Missing"), nullptr);
  EXPECT_EQ(Util::Get<Camera>(root, "Leaf"), nullptr);
}

TEST_F(UtilSceneTest, LayersAndSortingReachInactiveDescendants) {
  auto& root = h.scene().CreateObject("Effect");
  auto& hidden = h.scene().CreateObject("Hidden", &root);
  hidden.SetActive(false);
  auto& deep = h.scene().CreateObject("Deep", &hidden);
  std::vector<engine::Renderer*> renderers = {&root.AddComponent<engine::MeshRenderer>(),
                                              &hidden.AddComponent<engine::TrailRenderer>(),
                                              &deep.AddComponent<engine::MeshRenderer>()};
  Util::ChangeObjSorting(root, 12);
  Util::ChangeObjSortLayer(root, 3);
  Util::ChangeObjLayer(root, 5);
  for (auto* r : renderers) {
    EXPECT_EQ(r->sortingOrder, 12) << r->gameObject().name();
    EXPECT_EQ(r->sortingLayerID, 3) << r->gameObject().name();
    EXPECT_EQ(r->gameObject().layer(), 5) << r->gameObject().name();
  }

  auto& canvasObject = h.scene().CreateObject("Panel");
  auto& canvas = canvasObject.AddComponent<engine::ui::Canvas>();
  canvas.sortingOrder = 40;
  canvas.sortingLayerID = 7;
  auto& slot = h.scene().CreateObject("Slot", &canvasObject);
  Util::SetUIEffectRelativeSort(slot, root, 2);
  for (auto* r : renderers) {
    EXPECT_EQ(r->sortingOrder, 42) << r->gameObject().name();
    EXPECT_EQ(r->sortingLayerID, 7) << r->gameObject().name();
  }
  canvas.sortingOrder = INT32_MAX;
  Util::SetUIEffectRelativeSort(slot, root, 1);  // wraps, as the engine's numbers do
  EXPECT_EQ(renderers[0]->sortingOrder, INT32_MIN);
  EXPECT_THROW(Util::SetUIEffectRelativeSort(root, root, 1), SceneLookupError);
}

TEST_F(UtilSceneTest, ASceneTapIsAFreshTouchOffTheInterface) {
  engine::ui::RegisterUiComponents(h.engine().components());
  auto& canvas = h.scene().CreateObject("Canvas");
  canvas.AddComponent<engine::ui::Canvas>();
  canvas.AddComponent<engine::ui::EventSystem>();
  auto& button = h.scene().CreateObject("Button", &canvas);
  button.transform().rect = engine::RectPlacement{{0, 0}, {0, 0}, {0, 0}, {200, 200}};
  button.AddComponent<engine::ui::Image>();

  using engine::TouchAction;
  struct Frame {
    const char* name;
    std::optional<TouchAction> touch;
    engine::Vec2 at;
    bool mouse;  // a mouse press instead
    bool canClick;
  } frames[] = {
      {"nothing", std::nullopt, {}, false, false},
      {"mouse only", std::nullopt, {500, 500}, true, false},
      {"touch begins on the scene", TouchAction::Down, {500, 500}, false, true},
      {"held", std::nullopt, {}, false, false},
      {"moved", TouchAction::Move, {520, 500}, false, false},
      {"lifted", TouchAction::Up, {520, 500}, false, false},
      {"touch begins on the button", TouchAction::Down, {100, 100}, false, false},
      {"lifted again", TouchAction::Up, {100, 100}, false, false},
  };
  for (const Frame& f : frames) {
    if (f.touch) h.engine().input().InjectTouch(0, *f.touch, f.at);
    if (f.mouse) h.engine().input().InjectPointer(f.at, true);
    h.Step();
    EXPECT_EQ(Util::IsCanClickSceneObj(), f.canClick) << f.name;
    if (f.mouse) h.engine().input().InjectPointer(f.at, false);
  }
}

TEST_F(UtilSceneTest, ScreenAndEffects) {
  Util::SetScreenDirection(true);
  EXPECT_EQ(device().orientation, engine::ScreenOrientation::AutoRotation);
  EXPECT_TRUE(device().autorotateToPortrait && device().autorotateToPortraitUpsideDown);
  EXPECT_FALSE(device().autorotateToLandscapeLeft || device().autorotateToLandscapeRight);
  Util::SetScreenDirection(false);
  EXPECT_FALSE(device().autorotateToPortrait || device().autorotateToPortraitUpsideDown);
  EXPECT_TRUE(device().autorotateToLandscapeLeft && device().autorotateToLandscapeRight);
  device().refreshRate = 120;
  EXPECT_EQ(Util::GetScreenRefreshRate(), 120);

  auto& fx = h.scene().CreateObject("Fx");
  EXPECT_THROW(Util::ScaleEffect(fx, 2, true), std::logic_error);
  EXPECT_THROW(Util::AddSafeAreaUpdater(), std::logic_error);
  std::vector<std::string> calls;
  Util::SceneHooks hooks;
  hooks.scaleEffect = [&](SceneObject& go, float scale, bool also) {
    calls.push_back(go.name() + " " + std::to_string(scale) + (also ? " also" : ""));
  };
  Util::SetSceneHooks(hooks);
  Util::ScaleEffect(fx, 2, true);
  Util::ScaleEffect(fx, 0.5f, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"Fx 2.000000 also", "Fx 0.500000"}));
}

TEST_F(UtilSceneTest, ResetAnimatorParaLeavesTriggersAlone) {
  using T = engine::AnimatorControllerParameterType;
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->parameters = {{"speed", T::Float, 1.5f},
                            {"combo", T::Int, 0, 2},
                            {"grounded", T::Bool, 0, 0, true},
                            {"jump", T::Trigger}};
  controller->animationClips = {std::make_shared<engine::AnimationClip>("Idle"),
                                std::make_shared<engine::AnimationClip>("Run")};
  auto& animator = h.scene().CreateObject("Hero").AddComponent<engine::Animator>();
  EXPECT_THROW(Util::GetAnimationClipFromAnimatorForName(animator, "Run"), SceneLookupError);
  Util::ResetAnimatorPara(animator);  // no parameters: nothing
  animator.SetController(controller);
  animator.SetFloat("speed", 9);
  animator.SetInteger("combo", 5);
  animator.SetBool("grounded", false);
  animator.SetTrigger("jump");
  Util::ResetAnimatorPara(animator);
  EXPECT_EQ(animator.GetFloat("speed"), 1.5f);
  EXPECT_EQ(animator.GetInteger("combo"), 2);
  EXPECT_TRUE(animator.GetBool("grounded"));
  EXPECT_TRUE(animator.GetBool("jump"));

  EXPECT_EQ(Util::GetAnimationClipFromAnimatorForName(animator, "Run"),
            controller->animationClips[1]);
  EXPECT_EQ(Util::GetAnimationClipFromAnimatorForName(animator, "run"), nullptr);
  EXPECT_EQ(Util::GetAnimationClipFromAnimatorForNameHash(animator,
                                                          engine::Animator::StringToHash("Idle")),
            controller->animationClips[0]);
  EXPECT_EQ(Util::GetAnimationClipFromAnimatorForNameHash(animator, 1), nullptr);
}

// Quality levels load their asset from a stand-in bundle manager.
class QualityTest : public UtilSceneTest {
 protected:
  QualityTest() {
    h.engine().quality().SetNames({"Low", "Medium", "High"});
    Util::SceneHooks hooks;
    hooks.loadQualityAsset = [this](const std::string& bundle,
                                    const std::string& asset) -> std::shared_ptr<engine::Object> {
      loads.push_back(bundle + ":" + asset);
      if (asset == "Zentra-2" && wrongType) return std::make_shared<engine::Camera>();
      if (asset == "Zentra-2" && broken) return nullptr;
      auto pipeline = std::make_shared<engine::RenderPipelineAsset>(asset, nlohmann::json{});
      pipeline->shadowDistance = own.at(asset);
      assets[asset] = pipeline;
      return pipeline;
    };
    Util::SetSceneHooks(hooks);
  }
  float Shadow(const std::string& asset) { return assets.at(asset)->shadowDistance; }

  std::map<std::string, float> own{{"Zentra-0", 0}, {"Zentra-1", 40}, {"Zentra-2", 80}};
  std::map<std::string, std::shared_ptr<engine::RenderPipelineAsset>> assets;
  std::vector<std::string> loads;
  bool wrongType = false, broken = false;
};

TEST_F(QualityTest, TheOverrideFollowsTheLevel) {
  struct Step {
    const char* name;
    std::optional<int> level;  // else: an override
    float dist;
    float level0, level1, level2;  // shadow distances after the step (-1: not loaded)
  } steps[] = {
      {"level 1", 1, 0, -1, 40, -1},
      {"override 30", std::nullopt, 30, -1, 30, -1},
      {"to level 2", 2, 0, -1, 40, 30},
      {"back to 1", 1, 0, -1, 30, 80},
      {"to 0, whose own distance is 0", 0, 0, 30, 40, 80},
      {"override off: 0 restored too", std::nullopt, 0, 0, 40, 80},
      {"to 2 with no override", 2, 0, 0, 40, 80},
  };
  for (const Step& s : steps) {
    if (s.level)
      Util::SetQuality(*s.level);
    else
      Util::SetQualityShadowDist(s.dist);
    float want[] = {s.level0, s.level1, s.level2};
    for (int level = 0; level < 3; ++level) {
      std::string name = "Zentra-" + std::to_string(level);
      if (want[level] < 0)
        EXPECT_FALSE(assets.contains(name)) << s.name;
      else
        EXPECT_EQ(Shadow(name), want[level]) << s.name << ", " << name;
    }
  }
  EXPECT_EQ(loads, (std::vector<std::string>{"Common/Zentra/Level/Zentra-1:Zentra-1",
                                             "Common/Zentra/Level/Zentra-2:Zentra-2",
                                             "Common/Zentra/Level/Zentra-0:Zentra-0"}));
  EXPECT_EQ(h.engine().quality().GetQualityLevel(), 2);
  EXPECT_EQ(h.engine().quality().renderPipeline(), assets.at("Zentra-2"));
}

TEST_F(QualityTest, RefusalsAndFailedLoads) {
  Util::SetQuality(1);
  Util::SetQualityShadowDist(30);
  EXPECT_THROW(Util::SetQuality(3), engine::QualityLevelError);
  EXPECT_THROW(Util::SetQuality(-1), engine::QualityLevelError);
  // Nothing changed: the level, its override and its asset.
  EXPECT_EQ(Util::curQualityLevel, 1);
  EXPECT_EQ(h.engine().quality().GetQualityLevel(), 1);
  EXPECT_EQ(Shadow("Zentra-1"), 30);

  wrongType = true;
  EXPECT_THROW(Util::SetQuality(2), std::runtime_error);
  EXPECT_FALSE(Util::allQualitys.contains(2));
  EXPECT_EQ(Util::curLevelQualityShadowDist, 30);  // the override is kept
  EXPECT_EQ(Shadow("Zentra-1"), 40);

  wrongType = false;
  broken = true;
  Util::SetQuality(2);  // recorded without an asset
  ASSERT_TRUE(Util::allQualitys.contains(2));
  EXPECT_EQ(Util::allQualitys.at(2).zentraAsset, nullptr);
  EXPECT_EQ(h.engine().quality().renderPipeline(), nullptr);
  Util::SetQualityShadowDist(50);  // no asset to change
  EXPECT_EQ(Util::curLevelQualityShadowDist, 50);
  Util::SetQuality(1);
  EXPECT_EQ(Shadow("Zentra-1"), 50);
  EXPECT_EQ(loads.size(), 3u);  // 2 was loaded once (twice tried: the wrong type recorded nothing)
}

TEST_F(QualityTest, EditorResourcesLeaveTheShadowDistanceAlone) {
  Util::SetQuality(1);
  Norvane::AppConst::IsUseEditorRes = true;
  Util::SetQualityShadowDist(30);
  EXPECT_EQ(Util::curLevelQualityShadowDist, 0);
  EXPECT_EQ(Shadow("Zentra-1"), 40);
  EXPECT_FALSE(Util::allQualitys.at(1).captured);
  Util::SetQuality(2);
  EXPECT_EQ(Shadow("Zentra-2"), 80);
}

}  // namespace
