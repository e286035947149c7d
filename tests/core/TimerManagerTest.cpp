#include "core/TimerManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/IScriptFunction.h"
#include "tests/fixtures/ShellHarness.h"

namespace {

// What a fake script function saw: calls (with their argument counts), releases.
struct ScriptLog {
  int calls = 0;
  int releases = 0;
  std::vector<int> argumentCounts;
  std::vector<engine::Variant> arguments;
  bool alive = true;
  std::function<void()> onCall;
};

class FakeScriptFunction : public IScriptFunction {
 public:
  explicit FakeScriptFunction(std::shared_ptr<ScriptLog> log) : log_(std::move(log)) {}
  bool IsAlive() const override { return log_->alive; }
  void Call() override { Record(0, {}); }
  void Call(const engine::Variant& arg) override { Record(1, arg); }
  void Release() noexcept override { ++log_->releases; }

 private:
  void Record(int count, const engine::Variant& arg) {
    ++log_->calls;
    log_->argumentCounts.push_back(count);
    log_->arguments.push_back(arg);
    if (log_->onCall) log_->onCall();
  }
  std::shared_ptr<ScriptLog> log_;
};

std::unique_ptr<IScriptFunction> Fake(const std::shared_ptr<ScriptLog>& log) {
  return std::make_unique<FakeScriptFunction>(log);
}

class TimerManagerTest : public ::testing::Test {
 public:
  TimerManagerTest() {
    TimerManager::ResetForTests();
    h.scene().CreateObject("GameManager").AddComponent<TimerManager>();
  }
  ~TimerManagerTest() override { TimerManager::ResetForTests(); }

  // One frame after `ms` milliseconds of real time.
  void Frame(double ms) { h.Step(1, ms / 1000.0); }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) Frame(51);
  }

  fixtures::ShellHarness h;
  std::vector<std::string> fired;
  TimeInfo::TimerCallBack Note(std::string name) {
    return [this, name](const engine::Variant&) { fired.push_back(name); };
  }
};

TEST_F(TimerManagerTest, FiringFramesFollowTheTimersOwnClock) {
  struct Case {
    const char* name;
    int32_t delay;
    int32_t period;  // < 0: one-shot
    std::vector<double> frames;
    std::vector<int> firing;
  };
  const Case cases[] = {
      {"zero delay fires at the first tick", 0, -1, {51, 51}, {0}},
      {"negative delay fires at the first tick", -5, -1, {51}, {0}},
      {"100 ms needs a clock of 102", 100, -1, {51, 51, 51}, {1}},
      {"50 ms or less is no tick and carries over", 100, -1, {30, 30, 51}, {2}},
      {"a clock equal to the delay is not due", 100, -1, {50, 50, 51}, {2}},
      {"repeating from 0 every 100", 0, 100, {51, 51, 51, 51, 51, 51}, {0, 1, 3, 5}},
      {"a pause catches up once per tick", 200, 100, {51, 1000, 51, 51, 51, 51}, {1, 2, 3, 4, 5}},
      {"a period of 0 fires at every tick", 0, 0, {51, 20, 51, 51}, {0, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimerManager::ResetForTests();
    int frame = 0;
    std::vector<int> firing;
    auto note = [&](const engine::Variant&) { firing.push_back(frame); };
    if (c.period < 0)
      TimerManager::AddTimer2(c.delay, note);
    else
      TimerManager::AddTimerPre2(c.delay, c.period, note);
    for (; frame < static_cast<int>(c.frames.size()); ++frame) Frame(c.frames[frame]);
    EXPECT_EQ(firing, c.firing);
  }
}

TEST_F(TimerManagerTest, NumbersStartAtOneAndRemovingUnknownOnesIsSilent) {
  EXPECT_EQ(TimerManager::AddTimer2(1000, Note("a")), 1u);
  EXPECT_EQ(TimerManager::AddTimerPre2(1000, 10, Note("b")), 2u);
  auto log = std::make_shared<ScriptLog>();
  EXPECT_EQ(TimerManager::AddTimer(1000, Fake(log)), 3u);
  TimerManager::RemoveTimer(0);
  TimerManager::RemoveTimer(99);
  EXPECT_EQ(TimerManager::TimerCount(), 3u);
  TimerManager::RemoveTimer(2);
  TimerManager::RemoveTimer(2);
  EXPECT_EQ(TimerManager::TimerCount(), 2u);
  EXPECT_EQ(TimerManager::AddTimer2(1000, Note("c")), 4u);  // never reused

  TimerManager::ResetForTests(std::numeric_limits<uint32_t>::max() - 1);
  EXPECT_EQ(TimerManager::AddTimer2(0, Note("d")), std::numeric_limits<uint32_t>::max());
  EXPECT_EQ(TimerManager::AddTimer2(0, Note("e")), 1u);  // 0 is skipped
}

TEST_F(TimerManagerTest, DueTimersFireInAdditionOrderWithTheirObject) {
  TimerManager::AddTimerPre2(
      0, 0, [this](const engine::Variant& obj) { fired.push_back("rep:" + obj.AsString()); },
      engine::Variant("payload"));
  TimerManager::AddTimer2(0, Note("one"));
  TimerManager::AddTimer2(
      0, [this](const engine::Variant& obj) { fired.push_back(obj.IsNil() ? "nil" : "set"); });
  Ticks(2);
  EXPECT_EQ(fired, (std::vector<std::string>{"rep:payload", "one", "nil", "rep:payload"}));
}

TEST_F(TimerManagerTest, TheWalkSurvivesCallbacksThatEditTheList) {
  struct Case {
    const char* name;
    std::function<void(TimerManagerTest&)> setUp;
    std::vector<std::string> fired;  // over three ticks
    size_t left;
  };
  const Case cases[] = {
      {"a repeating timer removes itself; the next is still aged",
       [](TimerManagerTest& t) {
         uint32_t self = TimerManager::AddTimerPre2(0, 100, [&t](const engine::Variant&) {
           t.fired.push_back("a");
           TimerManager::RemoveTimer(1);
         });
         EXPECT_EQ(self, 1u);
         TimerManager::AddTimerPre2(0, 100, t.Note("b"));
       },
       {"a", "b", "b"},  // b: clock 51 then 102 at the second tick
       1},
      {"a one-shot removes a later timer before it is reached",
       [](TimerManagerTest& t) {
         TimerManager::AddTimer2(0, [&t](const engine::Variant&) {
           t.fired.push_back("a");
           TimerManager::RemoveTimer(3);
         });
         TimerManager::AddTimer2(0, t.Note("b"));
         TimerManager::AddTimer2(0, t.Note("c"));
       },
       {"a", "b"},
       0},
      {"a one-shot removes an earlier repeating timer",
       [](TimerManagerTest& t) {
         TimerManager::AddTimerPre2(0, 0, t.Note("a"));
         TimerManager::AddTimer2(0, [&t](const engine::Variant&) {
           t.fired.push_back("b");
           TimerManager::RemoveTimer(1);
         });
       },
       {"a", "b"},
       0},
      {"a timer added by a callback is visited in the same walk",
       [](TimerManagerTest& t) {
         TimerManager::AddTimer2(0, [&t](const engine::Variant&) {
           t.fired.push_back("a");
           TimerManager::AddTimer2(0, t.Note("added"));
         });
         TimerManager::AddTimer2(0, t.Note("b"));
       },
       {"a", "b", "added"},
       0},
      {"a timer added and removed by one callback never fires",
       [](TimerManagerTest& t) {
         TimerManager::AddTimer2(0, [&t](const engine::Variant&) {
           t.fired.push_back("a");
           TimerManager::RemoveTimer(TimerManager::AddTimer2(0, t.Note("never")));
         });
       },
       {"a"},
       0},
      {"a callback destroys the manager's object at once: the tick ends, then it goes",
       [](TimerManagerTest& t) {
         TimerManager::AddTimer2(0, [&t](const engine::Variant&) {
           t.fired.push_back("a");
           t.h.scene().DestroyImmediate(*t.h.scene().Find("GameManager"));
         });
         TimerManager::AddTimerPre2(0, 0, t.Note("b"));  // no tick after the first
       },
       {"a", "b"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimerManager::ResetForTests();
    if (h.scene().Find("GameManager") == nullptr)
      h.scene().CreateObject("GameManager").AddComponent<TimerManager>();
    fired.clear();
    c.setUp(*this);
    Ticks(3);
    EXPECT_EQ(fired, c.fired);
    EXPECT_EQ(TimerManager::TimerCount(), c.left);
  }
}

TEST_F(TimerManagerTest, AFailingCallbackIsLoggedAndContained) {
  int repeatingCalls = 0;
  TimerManager::AddTimer2(0, [](const engine::Variant&) { throw std::runtime_error("boom"); });
  TimerManager::AddTimerPre2(0, 100, [&](const engine::Variant&) {
    ++repeatingCalls;
    throw std::logic_error("again");
  });
  auto script = std::make_shared<ScriptLog>();
  script->onCall = [] { throw std::runtime_error("script error"); };
  TimerManager::AddTimer(0, Fake(script));
  TimerManager::AddTimerPre2(0, 0, Note("every tick"));

  Frame(51);
  EXPECT_EQ(fired, (std::vector<std::string>{"every tick"}));
  EXPECT_EQ(h.logs().Count("timer 1 failed: std::runtime_error: boom"), 1);
  EXPECT_EQ(h.logs().Count("timer 2 failed: std::logic_error: again"), 1);
  EXPECT_EQ(h.logs().Count("timer 3 failed: std::runtime_error: script error"), 1);
  for (const auto& entry : h.logs().entries())
    EXPECT_EQ(entry.type, engine::LogType::Exception) << entry.message;
  EXPECT_EQ(script->releases, 1);
  EXPECT_EQ(TimerManager::TimerCount(), 2u);  // the failed one-shots are gone

  // The stopwatch restarted after the failing tick: 30 ms later is no tick.
  Frame(30);
  EXPECT_EQ(fired.size(), 1u);
  // The failing repeating timer keeps its schedule (clock 102 > 0 + 100).
  Frame(21);
  Frame(51);
  EXPECT_EQ(repeatingCalls, 2);
  EXPECT_EQ(fired.size(), 3u);
}

TEST_F(TimerManagerTest, AScriptFunctionIsReleasedExactlyOnce) {
  struct Case {
    const char* name;
    std::function<void(const std::shared_ptr<ScriptLog>&)> setUp;
    int calls;
  };
  const Case cases[] = {
      {"a one-shot that fired", [](const auto& log) { TimerManager::AddTimer(0, Fake(log)); }, 1},
      {"a one-shot removed before it fired",
       [](const auto& log) { TimerManager::RemoveTimer(TimerManager::AddTimer(500, Fake(log))); },
       0},
      {"a one-shot that removes itself",
       [](const auto& log) {
         uint32_t id = TimerManager::AddTimer(0, Fake(log));
         log->onCall = [id] { TimerManager::RemoveTimer(id); };
       },
       1},
      {"a repeating timer that removes itself",
       [](const auto& log) {
         uint32_t id = TimerManager::AddTimerPre(0, 0, Fake(log));
         log->onCall = [id] { TimerManager::RemoveTimer(id); };
       },
       1},
      {"a repeating timer removed by another timer's callback",
       [](const auto& log) {
         TimerManager::AddTimerPre(0, 0, Fake(log));
         TimerManager::AddTimer2(0, [](const engine::Variant&) { TimerManager::RemoveTimer(1); });
       },
       1},
      {"a function whose state has closed is not called",
       [](const auto& log) {
         log->alive = false;
         TimerManager::AddTimer(0, Fake(log));
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimerManager::ResetForTests();
    auto log = std::make_shared<ScriptLog>();
    c.setUp(log);
    Ticks(3);
    EXPECT_EQ(log->calls, c.calls);
    EXPECT_EQ(log->releases, 1);
    EXPECT_EQ(TimerManager::TimerCount(), 0u);
  }
  // Timers still waiting are released when the lists are emptied.
  auto waiting = std::make_shared<ScriptLog>();
  TimerManager::AddTimerPre(0, 100, Fake(waiting));
  TimerManager::ResetForTests();
  EXPECT_EQ(waiting->releases, 1);
}

TEST_F(TimerManagerTest, AddingAfterTheManagersReleaseAnswersNothing) {
  h.scene().Destroy(*h.scene().Find("GameManager"));
  h.Step();
  auto log = std::make_shared<ScriptLog>();
  EXPECT_EQ(TimerManager::AddTimer(0, Fake(log)), 0u);
  EXPECT_EQ(log->releases, 1);  // nothing will ever fire it
  EXPECT_EQ(TimerManager::AddTimerPre2(0, 10, Note("never")), 0u);
  EXPECT_EQ(TimerManager::TimerCount(), 0u);
  // A manager that starts again takes timers again; the refused ones used no number.
  h.scene().CreateObject("GameManager").AddComponent<TimerManager>();
  EXPECT_EQ(TimerManager::AddTimer2(0, Note("again")), 1u);
  Ticks(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"again"}));
}

TEST_F(TimerManagerTest, ScriptFunctionsGetTheirArgumentAsSpecified) {
  auto oneShot = std::make_shared<ScriptLog>();
  auto repeating = std::make_shared<ScriptLog>();
  auto withObject = std::make_shared<ScriptLog>();
  TimerManager::AddTimer(0, Fake(oneShot));
  TimerManager::AddTimerPre(0, 0, Fake(repeating));
  TimerManager::AddTimerPre(0, 0, Fake(withObject), engine::Variant(7));
  Ticks(2);
  EXPECT_EQ(oneShot->argumentCounts, (std::vector<int>{1}));  // nil as its one argument
  EXPECT_TRUE(oneShot->arguments[0].IsNil());
  EXPECT_EQ(repeating->argumentCounts, (std::vector<int>{0, 0}));
  EXPECT_EQ(withObject->argumentCounts, (std::vector<int>{1, 1}));
  EXPECT_EQ(withObject->arguments[1].AsNumber(), 7);
}

class Watcher : public IUpdateTimer {
 public:
  Watcher(std::string name, std::vector<std::string>& calls)
      : name_(std::move(name)), calls_(calls) {}
  std::function<void()> action;
  void OnUpdate() override {
    calls_.push_back(name_);
    if (action) action();
  }

 private:
  std::string name_;
  std::vector<std::string>& calls_;
};

TEST_F(TimerManagerTest, ThePerFrameListIsWalkedByIndex) {
  std::vector<std::string> calls;
  auto a = std::make_shared<Watcher>("a", calls);
  auto b = std::make_shared<Watcher>("b", calls);
  auto c = std::make_shared<Watcher>("c", calls);
  auto late = std::make_shared<Watcher>("late", calls);
  TimerManager::AddUpdateTimer(a);
  TimerManager::AddUpdateTimer(b);
  TimerManager::AddUpdateTimer(c);
  a->action = [&] {
    TimerManager::RemoveUpdateTimer(a);  // b moves into a's place and waits a frame
    TimerManager::AddUpdateTimer(late);  // runs this frame
    a->action = nullptr;
  };
  Frame(10);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "late"}));
  calls.clear();
  TimerManager::RemoveUpdateTimer(a);  // absent: nothing
  TimerManager::AddUpdateTimer(c);     // twice: called twice, removed once
  TimerManager::RemoveUpdateTimer(c);
  Frame(10);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "late", "c"}));
}

TEST_F(TimerManagerTest, AFailingPerFrameEntryDoesNotStopTheTick) {
  std::vector<std::string> calls;
  auto bad = std::make_shared<Watcher>("bad", calls);
  auto good = std::make_shared<Watcher>("good", calls);
  bad->action = [] { throw std::runtime_error("watch failed"); };
  TimerManager::AddUpdateTimer(bad);
  TimerManager::AddUpdateTimer(good);
  TimerManager::AddTimer2(0, Note("timer"));
  Frame(51);
  EXPECT_EQ(calls, (std::vector<std::string>{"bad", "good"}));
  EXPECT_EQ(fired, (std::vector<std::string>{"timer"}));
  EXPECT_EQ(h.logs().Count("update timer failed: std::runtime_error: watch failed"), 1);
}

TEST(TimerManagerTimeTextTest, Formats) {
  struct Case {
    uint32_t second;
    const char* fmt;
    const char* fm;
  };
  const Case cases[] = {{3725, "01:02:05", "2:05"},
                        {0, "00:00:00", "0:00"},
                        {59, "00:00:59", "0:59"},
                        {7199, "01:59:59", "59:59"},
                        {360000, "100:00:00", "0:00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TimerManager::getTimeFmt(c.second), c.fmt) << c.second;
    EXPECT_EQ(TimerManager::getTimeFm(c.second), c.fm) << c.second;
  }
}

}  // namespace
