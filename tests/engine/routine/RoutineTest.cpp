/*
 * Checks when routines resume, what ends them, and where they fall among the other phases of a
 * frame. Each test starts coroutines on a component, advances the harness by whole frames, and
 * compares a trace or a counter with the expected order. A routine runs up to its first co_await
 * inside StartRoutine, and later steps happen only while the harness steps frames. The last test
 * sets routines beside the main-thread queue, the component hooks and destruction.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "tests/fixtures/FrameHarness.h"

using namespace engine;

namespace {

// Overrides no hook; it exists because a routine needs a component as its owner.
class Host : public Component {};

// An operation whose end the test decides by setting done.
struct Done : AsyncOperation {
  bool done = false;
  bool IsDone() const override { return done; }
};

// The coroutine keeps references to trace and clock, so both must live for as long as it can still
// be resumed.
Routine Steps(std::vector<std::string>& trace, Clock& clock) {
  trace.push_back("first@" + std::to_string(clock.frameCount()));
  co_await NextFrame{};
  trace.push_back("next@" + std::to_string(clock.frameCount()));
  co_await EndOfFrame{};
  trace.push_back("end@" + std::to_string(clock.frameCount()));
  co_await NextFixedStep{};
  trace.push_back("fixed@" + std::to_string(clock.frameCount()));
}

}  // namespace

TEST(RoutineTest, FirstStepIsSynchronousThenEachAwaitableResumesInItsPhase) {
  fixtures::FrameHarness h;
  auto& host = h.scene().CreateObject("H").AddComponent<Host>();
  std::vector<std::string> trace;
  h.Step();  // frame 1
  auto r = host.StartRoutine(Steps(trace, h.clock()));
  EXPECT_EQ(trace, (std::vector<std::string>{"first@1"}));
  // The first of these frames resumes the routine twice, after NextFrame and then at the frame's
  // end. The fixed step it awaits next comes in frame 3, and the routine ends there.
  h.Step();
  h.Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"first@1", "next@2", "end@2", "fixed@3"}));
  EXPECT_FALSE(h.engine().routines().IsRunning(r));
}

TEST(RoutineTest, WaitSecondsUsesGameTimeAndRealSecondsIgnoresScale) {
  fixtures::FrameHarness h;
  auto& host = h.scene().CreateObject("H").AddComponent<Host>();
  int game = 0, real = 0;
  // The counter is passed as a parameter, not captured: the lambda object dies at the end of this
  // statement, while parameters live on in the coroutine's own frame.
  host.StartRoutine([](int& n) -> Routine {
    co_await WaitSeconds{1.0};
    ++n;
  }(game));
  host.StartRoutine([](int& n) -> Routine {
    co_await WaitRealSeconds{1.0};
    ++n;
  }(real));
  h.clock().setTimeScale(0);
  h.Step(40, 0.05);  // 2 s of real time, no game time
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  h.clock().setTimeScale(1);
  // 21 frames of 0.05 s make 1.05 s of game time, one frame more than the second that is awaited,
  // so rounding in the sum cannot leave the wait just short.
  h.Step(21, 0.05);
  EXPECT_EQ(game, 1);
}

TEST(RoutineTest, OperationAndAnotherRoutine) {
  fixtures::FrameHarness h;
  auto& host = h.scene().CreateObject("H").AddComponent<Host>();
  auto op = std::make_shared<Done>();
  std::vector<std::string> trace;
  auto inner =
      host.StartRoutine([](std::shared_ptr<Done> op, std::vector<std::string>& t) -> Routine {
        co_await WaitOperation{op};
        t.push_back("op");
      }(op, trace));
  host.StartRoutine([](RoutineHandle inner, std::vector<std::string>& t) -> Routine {
    co_await inner;
    t.push_back("after inner");
  }(inner, trace));
  h.Step(3);
  EXPECT_TRUE(trace.empty());
  op->done = true;
  h.Step(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"op", "after inner"}));
}

TEST(RoutineTest, ExceptionEndsOnlyItsRoutine) {
  fixtures::FrameHarness h;
  auto& host = h.scene().CreateObject("H").AddComponent<Host>();
  int other = 0;
  host.StartRoutine([]() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("bad step");
  }());
  host.StartRoutine([](int& n) -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++n;
    }
  }(other));
  // The failing routine throws in the first of the three frames; the other still counts all three
  // and is the one left running.
  h.Step(3);
  EXPECT_EQ(h.logs().Count("routine failed: bad step"), 1);
  EXPECT_EQ(other, 3);
  EXPECT_EQ(h.engine().routines().runningCount(), 1u);
}

TEST(RoutineTest, DestroyingTheOwnerStopsItsRoutinesBeforeItsDestructionHook) {
  fixtures::FrameHarness h;
  struct Owner : Component {
    bool* runningAtDestroy;
    RoutineHandle handle;
    void OnDestroy() override { *runningAtDestroy = engine().routines().IsRunning(handle); }
  };
  // Starts as true so that the test also fails if the destruction hook does not run.
  bool runningAtDestroy = true;
  auto& owner = h.scene().CreateObject("O").AddComponent<Owner>();
  owner.runningAtDestroy = &runningAtDestroy;
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  // Moving alive into the parameter leaves the coroutine's frame as the sole owner of the int, so
  // watch expires exactly when that frame is freed.
  owner.handle = owner.StartRoutine([](std::shared_ptr<int> keep) -> Routine {
    (void)keep;
    for (;;) co_await NextFrame{};
  }(std::move(alive)));
  h.Step();
  EXPECT_FALSE(watch.expired());
  h.scene().Destroy(owner.gameObject());
  h.Step();
  EXPECT_FALSE(runningAtDestroy);
  EXPECT_TRUE(watch.expired());  // the routine's frame (and what it held) is gone
}

TEST(RoutineTest, RoutineStoppingItselfWhileRunning) {
  fixtures::FrameHarness h;
  auto& host = h.scene().CreateObject("H").AddComponent<Host>();
  int steps = 0;
  host.StartRoutine([](Host& self, int& n) -> Routine {
    co_await NextFrame{};
    ++n;
    // StopAllRoutines returns into the very routine it stops, so the coroutine's frame must last
    // until the next co_await. It is not resumed after that, which keeps steps at 1.
    self.StopAllRoutines();
    co_await NextFrame{};
    ++n;
  }(host, steps));
  h.Step(3);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(h.engine().routines().runningCount(), 0u);
}

TEST(FrameOrderTest, PhasesRunInTheFixedOrder) {
  std::vector<std::string> trace;
  fixtures::FrameHarness h;
  struct Probe : Component {
    std::vector<std::string>* t;
    void Start() override { t->push_back("Start"); }
    void FixedUpdate() override { t->push_back("FixedUpdate"); }
    void Update() override { t->push_back("Update"); }
    void LateUpdate() override { t->push_back("LateUpdate"); }
  };
  auto& o = h.scene().CreateObject("P");
  // Inactive while the component is added, so that t is set before a hook can write through it.
  o.SetActive(false);
  auto& p = o.AddComponent<Probe>();
  p.t = &trace;
  o.SetActive(true);
  h.Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"Start", "Update", "LateUpdate"}));
  trace.clear();

  h.engine().mainThread().Post([&] { trace.push_back("queue"); });
  p.StartRoutine([](std::vector<std::string>& t) -> Routine {
    co_await NextFrame{};
    t.push_back("routine");
    co_await EndOfFrame{};
    t.push_back("endOfFrame");
  }(trace));
  struct Doomed : Component {
    std::vector<std::string>* t;
    void OnDestroy() override { t->push_back("destroy"); }
  };
  auto& d = h.scene().CreateObject("D").AddComponent<Doomed>();
  d.t = &trace;
  h.scene().Destroy(d);
  // The first step ran no FixedUpdate; this one, of 0.025 s, reaches one. The object destroyed
  // before the step still lasts until after the end-of-frame routines.
  h.Step(1, 0.025);
  EXPECT_EQ(trace, (std::vector<std::string>{"queue", "FixedUpdate", "Update", "routine",
                                             "LateUpdate", "endOfFrame", "destroy"}));
}
