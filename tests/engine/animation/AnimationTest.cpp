/*
 * Exercises the Animation component, the Animator and curve evaluation. The Clip helper builds
 * clips with their events; as frames step by, Animation sends each event it passes to a receiver
 * on the same object, and Listener records it with the frame number. Other tests cover playing and
 * removing named states, reading and writing animator parameters by name or hash, and the values a
 * curve gives between its keys and outside them.
 */
#include "engine/animation/Animation.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Scene.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::ClipWrapMode;

// Takes the events named "Hit" and "Step"; records them with the frame they came in.
struct Listener : engine::Component, engine::AnimationEventReceiver {
  // Owned by the test, which sets it right after adding the component, before any frame can
  // deliver an event.
  std::vector<std::string>* heard = nullptr;
  bool OnAnimationEvent(const AnimationEvent& e) override {
    // Returning false says the event was not taken. With no other receiver on the object, that
    // leads to the "has no receiver" line the test counts.
    if (e.functionName != "Hit" && e.functionName != "Step") return false;
    // A Hit event with string b and integer 7 in frame 3 is stored as "Hit:b:7@3".
    heard->push_back(e.functionName + ":" + e.stringParameter + ":" +
                     std::to_string(e.intParameter) + "@" +
                     std::to_string(engine().clock().frameCount()));
    return true;
  }
};

std::shared_ptr<AnimationClip> Clip(const char* name, float length, ClipWrapMode mode,
                                    std::vector<AnimationEvent> events) {
  auto clip = std::make_shared<AnimationClip>(name, length, mode);
  clip->SetEvents(std::move(events));
  return clip;
}

TEST(AnimationTest, ClipsSendTheirEventsByNameAsTimePasses) {
  // Frames of 0.25 s after the first (which has no time); the clip is 1 s long.
  struct Case {
    const char* name;
    ClipWrapMode mode;
    int frames;
    // In frame n the clip stands at (n - 1) * 0.25 s, so time 0 falls in frame 1, 0.4 in frame 3
    // (0.5 s) and 1.0 in frame 5. A looping clip wraps there, so frame 5 sends the end event and
    // then the start event of the next lap, and 1.4 s is passed in frame 7.
    std::vector<std::string> heard;
  } cases[] = {
      {"once", ClipWrapMode::Once, 7, {"Step:a:0@1", "Hit:b:7@3", "Step:end:0@5"}},
      {"loop",
       ClipWrapMode::Loop,
       10,
       {"Step:a:0@1", "Hit:b:7@3", "Step:end:0@5", "Step:a:0@5", "Hit:b:7@7", "Step:end:0@9",
        "Step:a:0@9"}},
      {"clamp", ClipWrapMode::ClampForever, 9, {"Step:a:0@1", "Hit:b:7@3", "Step:end:0@5"}},
  };
  for (const Case& c : cases) {
    fixtures::FrameHarness h;
    std::vector<std::string> heard;
    auto& o = h.scene().CreateObject("Hero");
    o.AddComponent<Listener>().heard = &heard;
    auto& animation = o.AddComponent<engine::Animation>();
    // The clip is called attack but is played as Attack: log lines use the first name, Play and
    // IsPlaying the second. Its events are listed out of time order and must still arrive in
    // order.
    animation.AddClip(
        Clip("attack", 1, c.mode,
             {{1.0f, "Step", "end"}, {0, "Step", "a"}, {0.4f, "Hit", "b", 0, 7}, {0.3f, "Nobody"}}),
        "Attack");
    ASSERT_TRUE(animation.Play("Attack"));
    // Drops anything logged during set-up, so the count below covers only the stepped frames.
    h.logs().Clear();
    h.Step(c.frames, 0.25);
    EXPECT_EQ(heard, c.heard) << c.name;
    // At least one, because a looping clip passes the event at 0.3 s again on its next lap.
    EXPECT_GE(h.logs().Count("AnimationEvent 'Nobody' of clip 'attack' on 'Hero' has no receiver"),
              1)
        << c.name;
    // ClampForever still counts as playing at 2 s, twice its length, whereas Once has stopped by
    // then.
    EXPECT_EQ(animation.IsPlaying("Attack"), c.mode != ClipWrapMode::Once) << c.name;
  }
}

TEST(AnimationTest, LegacyAnimationKeepsNamedStates) {
  fixtures::FrameHarness h;
  auto& o = h.scene().CreateObject("Door");
  auto& animation = o.AddComponent<engine::Animation>();
  auto open = Clip("open", 2, ClipWrapMode::Once, {});
  animation.AddClip(open, "Open");
  animation.AddClip(Clip("close", 1, ClipWrapMode::Once, {}), "Close");
  EXPECT_EQ(animation.GetClipCount(), 2);
  engine::AnimationState* state = animation.GetState("Open");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->clip, open);
  EXPECT_EQ(animation.GetState("open"), nullptr);  // names are exact
  EXPECT_FALSE(animation.Play("Missing"));
  animation.Play("Open");
  h.Step(5, 0.25);
  // Five frames bring 4 * 0.25 = 1 s, since the first has no time, and 1 s of a 2 s clip is 0.5.
  EXPECT_FLOAT_EQ(state->normalizedTime(), 0.5f);
  animation.Play("Close");
  EXPECT_FALSE(animation.IsPlaying("Open"));
  // A Ref turns false when its object is destroyed, so it can still be tested after RemoveClip,
  // when the raw state pointer must no longer be used.
  engine::Ref<engine::AnimationState> ref(state);
  animation.RemoveClip("Open");
  EXPECT_FALSE(ref);
  h.scene().DestroyImmediate(o);
}

TEST(AnimationTest, AnimatorParametersByNameAndHash) {
  fixtures::FrameHarness h;
  auto controller = std::make_shared<engine::AnimatorController>("Hero");
  using T = engine::AnimatorControllerParameterType;
  // The values after the type are the float, int and bool defaults in that order, so a row fills
  // in zeros up to the one its type uses.
  controller->parameters = {{"speed", T::Float, 1.5f},
                            {"combo", T::Int, 0, 3},
                            {"grounded", T::Bool, 0, 0, true},
                            {"jump", T::Trigger}};
  controller->animationClips = {Clip("Idle", 1, ClipWrapMode::Loop, {}),
                                Clip("Run", 1, ClipWrapMode::Loop, {})};
  auto& animator = h.scene().CreateObject("Hero").AddComponent<engine::Animator>();
  animator.SetController(controller);
  EXPECT_EQ(animator.GetFloat("speed"), 1.5f);
  EXPECT_EQ(animator.GetInteger(engine::Animator::StringToHash("combo")), 3);
  EXPECT_TRUE(animator.GetBool("grounded"));
  animator.SetFloat("speed", 4);
  animator.SetTrigger("jump");
  // Cleared so that the 2 counted below are the two refused calls: the wrong type and the unknown
  // name.
  h.logs().Clear();
  animator.SetInteger("speed", 2);  // a float: refused
  animator.SetBool("missing", true);
  EXPECT_EQ(animator.GetFloat("speed"), 4);
  EXPECT_EQ(h.logs().Count("parameter of hash"), 2);
  // The hash is the CRC-32 of the name, as scripts compute it.
  EXPECT_EQ(engine::Animator::StringToHash("Run"), static_cast<int32_t>(0x683BE220u));
  h.Step();
  EXPECT_EQ(animator.currentClip()->name(), "Idle");  // the default state
  animator.Play("Run");
  // Play switches the current clip at once, without another step.
  EXPECT_EQ(animator.currentClip()->name(), "Run");
}

TEST(AnimationTest, CurvesEvaluate) {
  struct Case {
    const char* name;
    engine::AnimationCurve curve;
    // Linear(0, 0, 2, 10) climbs 5 per unit of time, so 0.5 gives 2.5. Two keys with zero tangents
    // ease evenly and cross 0.5 half way. An infinite out tangent holds the left key's value, here
    // 1, until the next key.
    float time, value;
  } cases[] = {
      {"empty", {}, 3, 0},
      {"one key", engine::AnimationCurve({{1, 7}}), -5, 7},
      {"linear middle", engine::AnimationCurve::Linear(0, 0, 2, 10), 0.5f, 2.5f},
      {"clamped after", engine::AnimationCurve::Linear(0, 0, 2, 10), 9, 10},
      {"clamped before", engine::AnimationCurve::Linear(0, 0, 2, 10), -1, 0},
      {"flat ease", engine::AnimationCurve({{0, 0}, {1, 1}}), 0.5f, 0.5f},
      {"step", engine::AnimationCurve({{0, 1, 0, INFINITY}, {1, 5}}), 0.9f, 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f) << c.name;
  engine::AnimationCurve loop = engine::AnimationCurve::Linear(0, 0, 1, 1);
  loop.postWrapMode = engine::CurveWrapMode::Loop;
  // 2.25 is two whole laps of length 1 plus 0.25, and on this line value equals time.
  EXPECT_NEAR(loop.Evaluate(2.25f), 0.25f, 1e-5f);
  // The result is the new key's index, here 1, between the keys at 0 and 1. A second key at the
  // same time is refused with -1.
  EXPECT_EQ(loop.AddKey(0.5f, 9), 1);
  EXPECT_EQ(loop.AddKey(0.5f, 3), -1);
}

}  // namespace
