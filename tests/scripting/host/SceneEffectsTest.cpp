// The scene effects: CameraFollow, MaterialOffset, MaterialFollowOffset, RigidBodyCustom,
// EffectScaler, CurveData and GetAniState.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/Exports.h"
#include "core/Util.h"
#include "engine/animation/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "scripting/CameraFollow.h"
#include "scripting/EffectScaler.h"
#include "scripting/MaterialFollowOffset.h"
#include "scripting/MaterialOffset.h"
#include "scripting/RigidBodyCustom.h"
#include "scripting/SceneHooks.h"
#include "tests/assets/BundleFixture.h"
#include "tests/scripting/host/SceneWorld.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using scripttest::SceneWorld;

// Replaces the first occurrence alone, so a key that stands several times needs as many calls. The
// key must be present: find would otherwise return npos, for which replace throws
// std::out_of_range.
void Replace(std::string& text, const std::string& key, const std::string& value) {
  text.replace(text.find(key), key.size(), value);
}

// The follower and its target share a parent, as in a scene.
TEST(SceneEffectsTest, CameraFollowMovesAtEachFixedStepByTheStepsTime) {
  // A step covers followSpeed x 0.02 of the distance left to the target plus offset. Two steps at
  // speed 2 give 0.04 x 10 = 0.4, then 0.4 + 0.04 x 9.6 = 0.784. A fraction of 1 arrives in one
  // step; a negative one counts as 0, so the camera does not back away.
  struct Row {
    const char* name;
    float followSpeed;
    bool isFollow;
    double frameTime;
    int frames;
    Vec3 from, target, offset;
    Vec3 expected;
  } rows[] = {
      // 2 x 0.02 s: 4% of the way per step.
      {"one step", 2, true, 0.02, 1, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {0.4f, 0, 0}},
      {"two steps", 2, true, 0.02, 2, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {0.784f, 0, 0}},
      // A frame of 0.05 s runs two fixed steps of 0.02 s, not one of 0.05 s.
      {"by the step's time", 2, true, 0.05, 1, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {0.784f, 0, 0}},
      {"the offset", 2, true, 0.02, 1, {0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {0.4f, 0.2f, 0}},
      {"all the way lands exactly",
       50,
       true,
       0.02,
       1,
       {0.1f, 0.7f, -3.3f},
       {0.3f, 0.2f, 9.1f},
       {0.01f, 0.02f, 0.03f},
       {0.3f + 0.01f, 0.2f + 0.02f, 9.1f + 0.03f}},
      {"following off", 2, false, 0.02, 3, {1, 2, 3}, {10, 0, 0}, {0, 0, 0}, {1, 2, 3}},
      {"a negative speed stands still",
       -5,
       true,
       0.02,
       3,
       {1, 2, 3},
       {10, 0, 0},
       {0, 0, 0},
       {1, 2, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A world per row, so that neither the camera's place nor time left over for fixed steps
    // carries into the next row.
    SceneWorld s;
    // The parent's shift and scale expose a mix-up of local and world space: with the offset (0,
    // 5, 0) taken in world units, the local y after one step would be 0.2 / 3 instead of 0.2.
    s.w.Build(R"([{"name": "World", "position": [100, 0, 0], "scale": [3, 3, 3], "children": [
      {"name": "Camera"}, {"name": "Hero"}]}])");
    auto& follow = s.Object("World/Camera").AddComponent<CameraFollow>();
    follow.followTr = engine::Ref<engine::SceneObject>(s.Object("World/Hero"));
    follow.followSpeed = row.followSpeed;
    follow.isFollow = row.isFollow;
    follow.offset = row.offset;
    s.Object("World/Camera").SetLocalPosition(row.from);
    s.Object("World/Hero").SetLocalPosition(row.target);
    s.h.Step(1, 0);  // started; no time accumulated yet
    s.h.Step(row.frames, row.frameTime);
    Vec3 p = s.Object("World/Camera").LocalPosition();
    EXPECT_FLOAT_EQ(p.x, row.expected.x);
    EXPECT_FLOAT_EQ(p.y, row.expected.y);
    EXPECT_FLOAT_EQ(p.z, row.expected.z);
    // 50 x 0.02 is the whole way, and then the camera has to equal target plus offset exactly.
    // Adding the full difference to the start could miss it by a rounding error, which
    // EXPECT_FLOAT_EQ above would let pass.
    if (row.followSpeed * 0.02f >= 1) {
      EXPECT_EQ(p, row.expected);
    }
  }
}

TEST(SceneEffectsTest, CameraFollowWithoutATargetWarnsOnce) {
  SceneWorld s;
  auto& follow = s.h.scene().CreateObject("Camera").AddComponent<CameraFollow>();
  // Five frames of 0.05 s hold about twelve fixed steps, so a warning given per step would be
  // counted many times.
  s.h.Step(5, 0.05);
  EXPECT_EQ(follow.gameObject().LocalPosition(), (Vec3{}));
  EXPECT_EQ(s.h.logs().Count("CameraFollow on 'Camera': no followTr"), 1);
}

// A renderer with a shared material, and the texture scroller as the row sets it up.
constexpr const char* kWater = R"([
  {"name": "Water", "components": [
    {"type": "MeshRenderer", "fields": {"material": {"name": "Water"}}},
    {"type": "MaterialOffset", "fields": {"follow": {"ref": "Water", "component": "MeshRenderer"},
     "followSpeed": [SX, SY], "isSharedMaterial": SHARED}}]}])";

// The offset grows by speed x time, and a component is cut to its remainder once it is above 1. At
// 0.75 per second: 0.75, then 1.5 becomes 0.5, 1.25 becomes 0.25, and 1.0 is left as it is.
// Negative offsets run on: -1.5, -3, -4.5.
TEST(SceneEffectsTest, MaterialOffsetScrollsAndWrapsOnlyAboveOne) {
  struct Row {
    const char* name;
    Vec2 speed;
    std::vector<Vec2> offsets;  // after each second
  } rows[] = {
      {"exactly 1 stays 1", {0.5f, 0.25f}, {{0.5f, 0.25f}, {1, 0.5f}, {0.5f, 0.75f}, {1, 1}}},
      {"above 1: the remainder", {0.75f, 0}, {{0.75f, 0}, {0.5f, 0}, {0.25f, 0}, {1, 0}}},
      {"negative: no wrapping", {-0.5f, -1.5f}, {{-0.5f, -1.5f}, {-1, -3}, {-1.5f, -4.5f}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneWorld s;
    std::string scene = kWater;
    // The speeds and the quarter-second frames are binary fractions, and the six decimals of
    // std::to_string hold them in full, so the sums are exact and can be compared with ==.
    Replace(scene, "SX", std::to_string(row.speed.x));
    Replace(scene, "SY", std::to_string(row.speed.y));
    Replace(scene, "SHARED", "true");
    s.w.Build(scene);
    s.h.Step(1, 0);  // the first frame reads the settings; no time has passed
    auto& material = *s.Get<engine::MeshRenderer>("Water").sharedMaterial();
    for (Vec2 expected : row.offsets) {
      s.h.Step(4, 0.25);
      EXPECT_EQ(material.GetTextureOffset("_MainTex"), expected);
    }
  }
}

// Settings fall into two groups: the renderer, material and property are picked once at the start
// and kept, while isOffset and followSpeed still take effect later.
TEST(SceneEffectsTest, MaterialOffsetReadsItsSettingsOnce) {
  SceneWorld s;
  std::string scene = kWater;
  Replace(scene, "SX", "0.25");
  Replace(scene, "SY", "0");
  Replace(scene, "SHARED", "false");
  s.w.Build(scene);
  auto& renderer = s.Get<engine::MeshRenderer>("Water");
  auto shared = std::make_shared<engine::Material>("Shared water");
  // Must come before the first Step(): the component's start then gives the renderer a copy of
  // this material, and the scrolling may touch the copy alone.
  renderer.SetSharedMaterial(shared);
  auto& offset = s.Get<MaterialOffset>("Water");
  s.h.Step(1, 0);
  // Changed after the first frame: no effect on which material or property is written.
  offset.offsetName = "_BumpMap";
  offset.isSharedMaterial = true;
  offset.follow.reset();
  s.h.Step(4, 0.25);
  std::shared_ptr<engine::Material> own = renderer.sharedMaterial();
  EXPECT_NE(own, shared);  // the renderer's own copy, made before the first frame
  EXPECT_EQ(own->GetTextureOffset("_MainTex"), (Vec2{0.25f, 0}));
  EXPECT_EQ(own->GetTextureOffset("_BumpMap"), (Vec2{}));
  EXPECT_EQ(shared->GetTextureOffset("_MainTex"), (Vec2{}));
  // Scrolling off holds the offset; the speed is read every frame.
  offset.isOffset = false;
  s.h.Step(4, 0.25);
  EXPECT_EQ(own->GetTextureOffset("_MainTex"), (Vec2{0.25f, 0}));
  offset.isOffset = true;
  offset.followSpeed = {0.5f, 0};
  // One second at the new speed adds to the offset that was held: 0.25 + 0.5 = 0.75.
  s.h.Step(4, 0.25);
  EXPECT_EQ(own->GetTextureOffset("_MainTex"), (Vec2{0.75f, 0}));
}

// Three objects with a different link missing: Bare names no renderer, Plain's renderer has no
// material and Lost has no target. Four frames run, so a count of 1 shows that the warning is not
// repeated.
TEST(SceneEffectsTest, TextureScrollersWithoutAMaterialWarnOnce) {
  SceneWorld s;
  s.w.Build(R"([
    {"name": "Bare", "components": [{"type": "MaterialOffset", "fields": {"followSpeed": [1, 1]}}]},
    {"name": "Plain", "components": [{"type": "MeshRenderer"},
      {"type": "MaterialFollowOffset", "fields": {"follow": {"ref": "Plain", "component": "MeshRenderer"},
       "target": {"ref": "Plain"}}}]},
    {"name": "Lost", "components": [{"type": "MeshRenderer", "fields": {"material": {"name": "M"}}},
      {"type": "MaterialFollowOffset", "fields": {"follow": {"ref": "Lost", "component": "MeshRenderer"}}}]}])");
  s.h.Step(4, 0.1);
  EXPECT_EQ(s.h.logs().Count("MaterialOffset on 'Bare': no renderer to follow"), 1);
  EXPECT_EQ(s.h.logs().Count("MaterialFollowOffset on 'Plain': the renderer has no material"), 1);
  EXPECT_EQ(s.h.logs().Count("MaterialFollowOffset on 'Lost': no target"), 1);
  // Lost does have a material, but without a target nothing may be written to it.
  EXPECT_EQ(s.Get<engine::MeshRenderer>("Lost").sharedMaterial()->GetTextureOffset("_MainTex"),
            (Vec2{}));
}

TEST(SceneEffectsTest, MaterialFollowOffsetFollowsTheTargetsMovement) {
  SceneWorld s;
  s.w.Build(R"([
    {"name": "Ground", "components": [{"type": "MeshRenderer", "fields": {"material": {"name": "G"}}},
      {"type": "MaterialFollowOffset", "fields": {"follow": {"ref": "Ground", "component": "MeshRenderer"},
       "target": {"ref": "Runner"}, "followSpeed": [0.5, 0.25], "isJustX": false}}]},
    {"name": "Runner", "position": [10, 4, 0]}])");
  auto& material = *s.Get<engine::MeshRenderer>("Ground").sharedMaterial();
  auto& follow = s.Get<MaterialFollowOffset>("Ground");
  engine::SceneObject& runner = s.Object("Runner");
  s.h.Step();  // the start position is taken
  // The offset is the movement from the start (10, 4) times followSpeed, with whole parts dropped
  // and the sign kept. At (13, 6): x is 3 x 0.5 = 1.5, so 0.5, and y is 2 x 0.25 = 0.5. At (7, 2):
  // x is -1.5, so -0.5. With isJustX the y offset of the row before stays, though the runner moved
  // in y.
  struct Row {
    Vec3 at;
    bool justX;
    Vec2 offset;
  } rows[] = {
      {{11, 4, 0}, false, {0.5f, 0}},     {{13, 6, 0}, false, {0.5f, 0.5f}},
      {{9, 0, 0}, false, {-0.5f, -0.0f}},  // backwards: negative
      {{7, 2, 0}, false, {-0.5f, -0.5f}}, {{10.5f, 8, 0}, true, {0.25f, -0.5f}},  // y kept
  };
  for (const Row& row : rows) {
    runner.SetLocalPosition(row.at);
    follow.isJustX = row.justX;
    s.h.Step();
    EXPECT_EQ(material.GetTextureOffset("_MainTex"), row.offset) << row.at.x << "," << row.at.y;
  }
  // The start position did not move along with the target, so it remains the point from which the
  // movement is measured.
  EXPECT_EQ(follow.startPos, (Vec3{10, 4, 0}));
}

// A jump in the jumper's local space, one step per frame of 0.1 s.
class Jumper : public SceneWorld {
 public:
  // The parent is shifted and turned by 45 degrees, so a jump worked out in world space would
  // leave the local axes that the tests expect. The script global body is the same component, so
  // tests can mix script and C++ access.
  Jumper() {
    w.Build(R"([{"name": "Parent", "position": [5, 5, 5], "rotation": [0, 45, 0],
                 "children": [{"name": "Jumper", "position": [1, 2, 3],
                               "components": [{"type": "RigidBodyCustom"}]}]}])");
    body = &Get<RigidBodyCustom>("Parent/Jumper");
    w.Global("body", body);
  }
  Vec3 At() { return Object("Parent/Jumper").LocalPosition(); }
  void Frames(int n) { h.Step(n, 0.1); }
  RigidBodyCustom* body = nullptr;
};

// Direction is in degrees: x lifts the throw, y turns it from +z towards +x. The expected place is
// start + throw x t x (1 - airResistance)^t, less half of gravity x t squared in y. It is a closed
// formula of the time since the jump, not a sum of per-frame velocities.
TEST(SceneEffectsTest, JumpTrajectories) {
  struct Row {
    const char* name;
    float gravity, airResistance;
    Vec3 direction;
    float speed;
    // The expected local position t seconds in, from the start (1, 2, 3).
    Vec3 (*at)(double t);
  } rows[] = {
      {"straight along +z",
       0,
       0,
       {0, 0, 0},
       10,
       [](double t) {
         return Vec3{1, 2, float(3 + 10 * t)};
       }},
      {"heading 90: along +x",
       0,
       0,
       {0, 90, 0},
       10,
       [](double t) {
         return Vec3{float(1 + 10 * t), 2, 3};
       }},
      {"elevation 90: straight up",
       0,
       0,
       {90, 0, 0},
       10,
       [](double t) {
         return Vec3{1, float(2 + 10 * t), 3};
       }},
      {"air resistance 1: gravity only",
       9.8f,
       1,
       {30, 0, 0},
       10,
       [](double t) {
         // A factor of 1 - 1 = 0 wipes out the throw but not the fall, since the air does not act
         // on the gravity part: after 1 s y is 2 - 4.9 = -2.9.
         return Vec3{1, float(2 - 4.9 * t * t), 3};
       }},
      {"air resistance above 1 counts as 1",
       9.8f,
       1.5f,
       {30, 0, 0},
       10,
       [](double t) {
         // Without the limit the base would be 1 - 1.5 = -0.5, and std::pow gives NaN for a
         // negative base with a fractional exponent.
         return Vec3{1, float(2 - 4.9 * t * t), 3};
       }},
      {"a thrown ball",
       9.8f,
       0,
       {45, 0, 0},
       10,
       [](double t) {
         // At t = 1 the throw adds 10 x 0.7071 = 7.071 to both axes: y = 2 + 7.071 - 4.9 = 4.171
         // and z = 10.071.
         return Vec3{1, float(2 + 10 * t * std::sqrt(0.5) - 4.9 * t * t),
                     float(3 + 10 * t * std::sqrt(0.5))};
       }},
      {"slowed by the air",
       0,
       0.5f,
       {0, 0, 0},
       10,
       [](double t) {
         // The factor acts on the distance, not on the speed, so the body turns back after a
         // while: z is 3 + 10 x 0.5 = 8 at t = 1, 8 again at t = 2 (3 + 20 x 0.25), and less after
         // that.
         return Vec3{1, 2, float(3 + 10 * t * std::pow(0.5, t))};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Jumper j;
    j.body->gravity = row.gravity;
    j.body->airResistance = row.airResistance;
    j.body->Jump(row.direction, row.speed);  // before the first frame: its own transform
    j.h.Step(1, 0);                          // the engine's first frame takes no time
    for (int frame = 0; frame < 30; ++frame) {
      j.Frames(1);
      Vec3 expected = row.at(frame * 0.1);  // the first frame puts it at the start
      Vec3 got = j.At();
      // The allowance grows with the frame number, from 0.0001 to 0.003, as rounding in the
      // added-up float time weighs more the longer and faster the body moves.
      double tolerance = 1e-4 * (1 + frame);
      EXPECT_NEAR(got.x, expected.x, tolerance) << frame;
      EXPECT_NEAR(got.y, expected.y, tolerance) << frame;
      EXPECT_NEAR(got.z, expected.z, tolerance) << frame;
    }
  }
}

TEST(SceneEffectsTest, AJumpRunsUntilStoppedAndTheTestJumpStartsHigh) {
  Jumper j;
  // Setting isStart triggers a test jump in the next frame, which takes tempDirection and
  // tempInitialSpeed in place of Jump()'s arguments and clears the flag again.
  j.w.Run(R"(
    body.gravity = 10
    body.tempDirection = Vector3.New(0, 0, 0)
    body.tempInitialSpeed = 2
    body.isStart = true)");
  j.Frames(1);
  EXPECT_EQ(j.At(), (Vec3{0, 5, 0}));  // moved there, then the jump's first step
  EXPECT_FALSE(j.body->isStart);
  // 600 frames are 60 s: 5 - 0.5 x 10 x 60 x 60 = -17995. The limit of -17000 leaves room for
  // rounding in the time.
  j.Frames(600);  // a minute later still falling
  EXPECT_TRUE(j.body->isJump);
  EXPECT_LT(j.At().y, -17000);
  j.w.Run("body:StopJump()");
  Vec3 stopped = j.At();
  j.Frames(5);
  EXPECT_EQ(j.At(), stopped);
  // isUseGravity and isUseAirResistance are stored only.
  j.w.Run("body.isUseGravity = true body.isUseAirResistance = true body:Jump(Vector3.New(), 0)");
  // Two frames are needed: the first one puts the body at the jump's start, and the second is the
  // first to show the fall.
  j.Frames(2);
  EXPECT_LT(j.At().y, stopped.y);
}

TEST(SceneEffectsTest, TheHeightAlarmFiresOncePerArming) {
  Jumper j;
  // With gravity 10 and no speed, y = 2 - 5 x t squared. The first five frames end at t = 0.4 with
  // y = 1.2, above the limit of 1; the sixth has t = 0.5 and y = 0.75 and fires the alarm.
  j.w.Run(R"(
    fail = false
    body.gravity = 10
    body:SetYLimitCall(1, function() Rec('low') if fail then error('alarm failed') end end)
    body:Jump(Vector3.New(0, 0, 0), 0))");
  // From y = 2: below 1 half a second into the jump.
  j.Frames(5);
  EXPECT_EQ(j.w.TakeCalls(), "");
  j.Frames(5);
  EXPECT_EQ(j.w.TakeCalls(), "low()");
  // Firing disarms the alarm, so further frames below the limit stay quiet. The limit and the
  // function are kept, which is why SetYIsLimit(true) alone is enough to arm it again.
  EXPECT_FALSE(j.body->isYLimit);
  j.w.Run("body:SetYIsLimit(true)");  // armed again: at once, still below
  j.Frames(3);
  EXPECT_EQ(j.w.TakeCalls(), "low()");
  // A failing alarm leaves the step complete and stays armed.
  j.w.Run("fail = true body:SetYIsLimit(true)");
  float before = j.At().y;
  // The script error must not cost the body its movement. Disarming follows a call that succeeds,
  // so after a failing one the alarm is still armed and the next frame calls the function again:
  // two entries, two logged errors.
  j.Frames(1);
  EXPECT_LT(j.At().y, before);
  EXPECT_TRUE(j.body->isYLimit);
  j.Frames(1);
  EXPECT_EQ(j.w.TakeCalls(), "low() | low()");
  EXPECT_EQ(j.h.logs().Count("alarm failed"), 2);
  j.w.Run("body:SetYIsLimit(false)");
  j.Frames(2);
  EXPECT_EQ(j.w.TakeCalls(), "");
  // Disarming does not let go of the script function, since it may be armed again. Its handle is
  // released when the object is destroyed.
  EXPECT_EQ(j.w.LiveHandles(), 1);
  j.h.scene().Destroy(j.Object("Parent"));
  j.h.Step();
  EXPECT_EQ(j.w.LiveHandles(), 0);
}

// An effect: a particle system and a trail on the object, one on an active child, one on an
// inactive child.
class Effect : public SceneWorld {
 public:
  Effect() {
    const char* system = R"({"type": "ParticleSystem", "fields": {
      "main": {"startSize": 0.3, "startSpeed": {"min": 1.1, "max": 2.7},
               "gravityModifier": {"curve": [[0, 0.5], [1, 2]], "multiplier": 0.7}},
      "shape": {"radius": 1.3, "scale": [0.9, 1.7, 2.1]},
      "velocityOverLifetime": {"xMultiplier": 0.3, "yMultiplier": 1.9, "zMultiplier": -0.6}}},
      {"type": "TrailRenderer", "fields": {"startWidth": 0.7, "endWidth": 0.11}})";
    std::string scene = R"([{"name": "Fx", "components": [SYSTEM], "children": [
      {"name": "Spark", "components": [SYSTEM]},
      {"name": "Smoke", "active": false, "components": [SYSTEM]}]}])";
    // Replace changes one place per call. The inserted text has no SYSTEM in capitals, so the next
    // call finds the next placeholder and not its own insertion.
    Replace(scene, "SYSTEM", system);
    Replace(scene, "SYSTEM", system);
    Replace(scene, "SYSTEM", system);
    w.Build(scene);
    // Taken before anything is scaled; the tests compare against multiples of these values.
    authored = Values("Fx");
  }
  // Every scaled value of the object's system and trail.
  std::vector<float> Values(const std::string& path) {
    // The path must lead to an object with both components, as the results are used unchecked. The
    // inactive Smoke is found this way too. Tests use index 0, the start size: a single authored
    // number is read back as constantMax.
    auto* object = h.scene().Find(path);
    auto& p = *object->GetComponent<engine::ParticleSystem>();
    auto& t = *object->GetComponent<engine::TrailRenderer>();
    return {p.main.startSize.constantMax,
            p.main.startSpeed.constantMin,
            p.main.startSpeed.constantMax,
            p.main.gravityModifier.curveMultiplier,
            p.shape.radius,
            p.shape.scale.x,
            p.shape.scale.y,
            p.shape.scale.z,
            p.velocityOverLifetime.xMultiplier,
            p.velocityOverLifetime.yMultiplier,
            p.velocityOverLifetime.zMultiplier,
            t.startWidth,
            t.endWidth};
  }
  std::vector<float> authored;
};

// SetScale multiplies the current values by new scale / prevScale, so a run of scales ends at
// authored x last scale. After 2, a scale of 3 multiplies by 1.5; the same scale twice multiplies
// by 1 and changes nothing.
TEST(SceneEffectsTest, ScalingIsRelativeToTheScaleLastApplied) {
  struct Row {
    const char* name;
    std::vector<float> scales;
    bool exact;
  } rows[] = {
      {"2 then 3", {2, 3}, true},
      {"a long way round", {0.7f, 1.3f, 2.9f, 0.35f, 3}, false},
      {"down and back", {0.1f, 0.001f, 3}, false},
      {"the same twice", {3, 3}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Effect e;
    EffectScaler& scaler = e.Object("Fx").AddComponent<EffectScaler>();
    for (float s : row.scales) scaler.SetScale(s);
    std::vector<float> got = e.Values("Fx"), spark = e.Values("Fx/Spark");
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      // Doubling a float and the ratio 3 / 2 = 1.5 are exact in binary, so 2 then 3 rounds once,
      // just as authored x 3 does. Ratios such as 1.3 / 0.7 round at several steps, hence the
      // relative allowance of 0.00001.
      if (row.exact) {
        EXPECT_EQ(got[i], e.authored[i] * 3);
      } else {
        EXPECT_NEAR(got[i], e.authored[i] * 3, std::fabs(e.authored[i] * 3) * 1e-5);
      }
      // The active child goes through the same multiplications as the object, so it has to match
      // it bit for bit, even in the inexact rows.
      EXPECT_EQ(spark[i], got[i]);
    }
    EXPECT_EQ(e.Values("Fx/Smoke"), e.authored);  // inactive: as authored
    EXPECT_EQ(e.Object("Fx").transform().localScale, (Vec3{3, 3, 3}));
    EXPECT_EQ(scaler.prevScale, 3);
  }
}

// ScaleEffect works through an EffectScaler on the object. The scaler must be reused between
// calls, because its prevScale is what the next ratio is taken from.
TEST(SceneEffectsTest, ScaleEffectThroughUtil) {
  Effect e;
  InstallSceneHooks();
  engine::SceneObject& fx = e.Object("Fx");
  Util::ScaleEffect(fx, 1, true);  // the current scale: nothing
  EXPECT_EQ(e.Values("Fx"), e.authored);
  // With false the effect's values double while the object's own localScale stays 1.
  Util::ScaleEffect(fx, 2, false);
  ASSERT_EQ(fx.GetComponents<EffectScaler>().size(), 1u);
  EXPECT_EQ(fx.transform().localScale, (Vec3{1, 1, 1}));
  EXPECT_EQ(e.Values("Fx")[0], e.authored[0] * 2);
  // A scale of 0 or not a number is refused; a negative one runs.
  Util::ScaleEffect(fx, 0, true);
  Util::ScaleEffect(fx, std::nanf(""), true);
  // Both refused calls are logged and leave the scale at 2. Letting 0 through would wipe the
  // values out, and no later ratio could bring them back.
  EXPECT_EQ(e.h.logs().Count("EffectScaler on 'Fx': scale"), 2);
  EXPECT_EQ(e.Values("Fx")[0], e.authored[0] * 2);
  // From 2 to -1 the ratio is -0.5, so authored x 2 becomes -authored, exactly.
  Util::ScaleEffect(fx, -1, true);
  EXPECT_EQ(e.Values("Fx")[0], -e.authored[0]);
  EXPECT_EQ(fx.transform().localScale, (Vec3{-1, -1, -1}));
  // Activated later, the inactive part keeps its authored values.
  e.Object("Fx/Smoke").SetActive(true);
  EXPECT_EQ(e.Values("Fx/Smoke"), e.authored);
  // From -1 to -2 the ratio is 2. The object goes from -1 to -2 times its authored values, but
  // Smoke, active now and still as authored, goes from 1 to 2 times: a part that missed earlier
  // scalings keeps its own sign and size.
  e.w.Run("Util.ScaleEffect(SceneObject.Find('Fx'), -2, true)");
  EXPECT_EQ(e.Values("Fx")[0], -2 * e.authored[0]);
  EXPECT_EQ(e.Values("Fx/Smoke")[0], 2 * e.authored[0]);
}

TEST(SceneEffectsTest, CurvesAndClipStatesForScripts) {
  SceneWorld s;
  s.w.Build(R"([{"name": "Hero", "components": [{"type": "Animation", "fields": {
    "playAutomatically": false, "clip": {"name": "Idle", "length": 2},
    "clips": [{"name": "Run", "length": 0.5}]}}]}])");
  s.w.Global("animation", &s.Get<engine::Animation>("Hero"));
  // Both the single clip and those in the list have a state, and an unknown name gives nil.
  // Reading cure hands out the curve itself, not a copy, and assigning it shares the assigned
  // curve: removing the key through data empties other as well. A curve with one key has its value
  // at any time, so Evaluate(5) is 7.
  s.w.Run(R"(
    local run = animation:GetAniState("Run")
    assert(run ~= nil and run.name == "Run" and run.length == 0.5)
    run.speed = 2
    assert(animation:GetAniState("Idle").length == 2)
    assert(animation:GetAniState("Walk") == nil)

    local data = CurveData.New()
    assert(data.cure.length == 0)
    data.cure:AddKey(0, 1)
    data.cure:AddKey(1, 3)  -- the asset's own curve changes
    assert(data.cure.length == 2 and data.cure:Evaluate(0) == 1 and data.cure:Evaluate(1) == 3)
    local other = AnimationCurve.New()
    other:AddKey(0, 7)
    data.cure = other
    assert(data.cure:Evaluate(5) == 7)
    data.cure:RemoveKey(0)
    assert(other.length == 0)
  )");
  // The speed set in the script arrives here, so GetAniState gave it the animation's own state.
  EXPECT_EQ(s.Get<engine::Animation>("Hero").GetState("Run")->speed, 2);
  EXPECT_NE(s.w.Error("animation:GetAniState(3)")
                .find("invalid arguments to method: "
                      "Animation.GetAniState"),
            std::string::npos);
}

// Authored curves reach scripts through the bundle manager.
class CurveBundleTest : public assettest::BundleFixture {};

TEST_F(CurveBundleTest, ScriptsReadTheCurveOfACurveDataFromABundle) {
  WriteManifest(packRoot, {{"curves.assetpak", {}}});
  shellpack::BundleWriter w;
  w.AddData("Fall", "CurveData", nlohmann::json::parse(R"({"preWrapMode": 2, "postWrapMode": 1,
    "keys": [{"time": 1, "value": 2, "inTangent": 2}, {"time": 0, "value": 0, "outTangent": 2}]})"));
  WriteBytes(packRoot + "curves.assetpak", "x" + w.Finish(false));
  // Reads the files written above, so it has to come after them.
  Start();
  scripttest::ScriptWorld world(h,
                                {RegisterSceneTypes, RegisterCurveData, RegisterResourceManager});
  // Error() returns the script's error text, so an empty string means that the asserts held;
  // otherwise the failed one's message appears in the test output.
  EXPECT_EQ(world.Error(R"(
    local data = Norvane.ResourceManager.GetIns():LoadAsset("curves", "Fall", AssetType.DataAsset)
    local curve = data.cure
    assert(curve.length == 2, "two keys")
    assert(curve:Evaluate(0.5) == 1 and curve:Evaluate(1) == 2, "a line through the keys")
    assert(curve:Evaluate(1.5) == 1, "loops after the last key")
    assert(curve:Evaluate(-0.25) == 0.5, "ping-pongs before the first")
  )"),
            "");
}

}  // namespace
