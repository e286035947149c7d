/*
 * Builds scene objects from JSON text and checks the components that come out. The fixture
 * registers the world component types with the engine before a test body runs; Load then passes
 * the parsed text to SceneLoader and takes the first root. One test reads a wide template back
 * field by field, including a reference between objects and assets written inline. The other feeds
 * in bad fields and expects a SceneFileError that names the problem and a scene left empty.
 */
#include "engine/WorldComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using nlohmann::json;

class WorldComponentsTest : public testing::Test {
 protected:
  // Registration has to come before any Load, because the JSON names component types by string and
  // the engine's registry is where those names are looked up.
  WorldComponentsTest() { engine::RegisterWorldComponents(h.engine().components()); }
  // The text must describe at least one object, since front needs a non-empty list. Text that is
  // not JSON at all fails in json::parse with that library's own exception, not with
  // SceneFileError.
  engine::SceneObject& Load(const char* text) {
    return *engine::SceneLoader::Instantiate(h.engine(), json::parse(text)).front();
  }
  fixtures::FrameHarness h;
};

TEST_F(WorldComponentsTest, ATemplateCarriesTheWorldComponents) {
  auto& root = Load(R"({
    "name": "Stage",
    "children": [
      {"name": "Main", "tag": "MainCamera",
       "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 7,
                       "cameraStack": [{"ref": "Stage/Ui"}]}}]},
      {"name": "Ui", "components": [{"type": "Camera", "fields": {"renderType": "overlay"}}]},
      {"name": "Fx", "components": [
        {"type": "ParticleSystem", "fields": {
          "main": {"startSize": {"min": 1, "max": 2}, "startSpeed": 3,
                   "gravityModifier": {"curve": [[0, 1], [1, 0]], "multiplier": 2}},
          "shape": {"radius": 4, "scale": [1, 2, 3]},
          "velocityOverLifetime": {"x": 1, "yMultiplier": 5}}},
        {"type": "ParticleSystemRenderer", "fields": {"sortingOrder": 3}},
        {"type": "TrailRenderer", "fields": {"startWidth": 0.5, "endWidth": 0.1,
                                             "material": {"name": "Glow",
                                                          "offsets": {"_MainTex": [0.5, 0]}}}}]},
      {"name": "Crate", "components": [
        {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}},
        {"type": "CircleCollider2D", "fields": {"radius": 3, "offset": [1, 0]}}]},
      {"name": "Hero", "components": [
        {"type": "Animator", "fields": {"controller": {"name": "Hero",
          "parameters": [{"name": "speed", "type": "float", "default": 2},
                         {"name": "jump", "type": "trigger"}],
          "clips": [{"name": "Idle", "length": 2, "wrapMode": "loop",
                     "events": [{"time": 1, "functionName": "Step", "intParameter": 4}]}]}}},
        {"type": "Animation", "fields": {"clip": {"name": "Wave", "length": 1},
                                         "clips": [{"name": "Bow"}]}}]}
    ]})");
  auto* main = root.FindChild("Main")->GetComponent<engine::Camera>();
  EXPECT_TRUE(main->orthographic);
  EXPECT_EQ(main->orthographicSize, 7);
  // "Stage/Ui" is a path from the root to an object declared after Main, so it can be bound only
  // once Ui and its camera exist. The size is asserted first because the next line reads index 0.
  ASSERT_EQ(main->cameraStack.size(), 1u);
  EXPECT_EQ(main->cameraStack[0]->renderType, engine::CameraRenderType::Overlay);
  // Ui has a camera too, so this tells the two apart: the one expected is on the object tagged
  // MainCamera.
  EXPECT_EQ(engine::Camera::Main(h.scene()), main);

  auto* fx = root.FindChild("Fx");
  auto* particles = fx->GetComponent<engine::ParticleSystem>();
  // An object with min and max becomes a two-value curve, while the bare number given for
  // startSpeed becomes a constant.
  EXPECT_EQ(particles->main.startSize, engine::MinMaxCurve(1, 2));
  EXPECT_EQ(particles->main.startSpeed.constant(), 3);
  // The first key holds 1 at time 0, and the multiplier 2 scales it to 2.
  EXPECT_FLOAT_EQ(particles->main.gravityModifier.Evaluate(0), 2);
  EXPECT_EQ(particles->shape.scale, (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(particles->velocityOverLifetime.yMultiplier, 5);
  EXPECT_EQ(fx->GetComponent<engine::ParticleSystemRenderer>()->sortingOrder, 3);
  auto* trail = fx->GetComponent<engine::TrailRenderer>();
  EXPECT_EQ(trail->startWidth, 0.5f);
  EXPECT_EQ(trail->sharedMaterial()->GetTextureOffset("_MainTex"), (engine::Vec2{0.5f, 0}));

  auto* crate = root.FindChild("Crate");
  EXPECT_TRUE(crate->GetComponent<engine::BoxCollider>()->isTrigger);
  EXPECT_EQ(crate->GetComponent<engine::CircleCollider2D>()->offset, (engine::Vec2{1, 0}));

  auto* hero = root.FindChild("Hero");
  auto* animator = hero->GetComponent<engine::Animator>();
  // No SetFloat call has been made, so this is the default declared in the controller.
  EXPECT_EQ(animator->GetFloat("speed"), 2);
  EXPECT_EQ(animator->runtimeAnimatorController()->animationClips[0]->events()[0].intParameter, 4);
  auto* animation = hero->GetComponent<engine::Animation>();
  // The clip given under "clip" is counted along with the list in "clips": Wave and Bow make 2.
  EXPECT_EQ(animation->GetClipCount(), 2);
  EXPECT_EQ(animation->clip->name(), "Wave");
  // No Play call is made: the main clip has to start by itself within the first frame.
  h.Step();
  EXPECT_TRUE(animation->IsPlaying("Wave"));
}

TEST_F(WorldComponentsTest, BadFieldsAreRefusedWithWhereTheyAre) {
  // Each text breaks one rule: an enum name outside its list, 1e300 where the largest float is
  // about 3.4e38, a string as a particle value, an unknown key, a default on a trigger, a length
  // below zero. The message is a fragment to look for, not the full error.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"name": "C", "components": [{"type": "Camera", "fields": {"renderType": "side"}}]})",
       "expected one of base, overlay"},
      {R"({"name": "C", "components": [{"type": "Camera", "fields": {"orthographicSize": 1e300}}]})",
       "a number within range"},
      {R"({"name": "P", "components": [{"type": "ParticleSystem",
          "fields": {"main": {"startSize": "big"}}}]})",
       "a particle value is a number"},
      {R"({"name": "P", "components": [{"type": "ParticleSystem",
          "fields": {"shape": {"radius": 1, "angle": 3}}}]})",
       "\"shape\" has no key \"angle\""},
      {R"({"name": "A", "components": [{"type": "Animator", "fields": {"controller":
          {"parameters": [{"name": "go", "type": "trigger", "default": true}]}}}]})",
       "a trigger has no default"},
      {R"({"name": "A", "components": [{"type": "Animation", "fields": {"clip":
          {"name": "x", "length": -1}}}]})",
       "length cannot be negative"},
  };
  for (const Case& c : cases) {
    try {
      Load(c.text);
      // Reached only when Load returns normally, so a bad field that gets accepted is reported
      // together with its text.
      ADD_FAILURE() << c.text;
    } catch (const engine::SceneFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // One harness serves all the cases, so a half-built object left behind by any of them would be
  // counted here.
  EXPECT_EQ(h.scene().rootCount(), 0u);
}

}  // namespace
