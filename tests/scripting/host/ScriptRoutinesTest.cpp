/*
 * Checks how Lua routines run on the engine's frame loop: how their errors are logged, what
 * happens when a script resumes one by itself, and where waits are allowed. The tests start
 * routines through the Lua host, step the harness to resume them, and read results from Lua
 * globals or the log.
 */
#include "scripting/ScriptRoutines.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "scripting/LuaManager.h"
#include "tests/fixtures/ShellHarness.h"

using Norvane::LuaManager;

namespace {

class ScriptRoutinesTest : public ::testing::Test {
 protected:
  ScriptRoutinesTest() {
    host_ = &h.scene().CreateObject("GameManager").AddComponent<LuaManager>();
    host_->Open();
  }
  void Run(const std::string& code) { host_->lua->DoString(code); }
  std::string Text(const std::string& name) { return host_->GetObject(name).AsString(); }

  fixtures::ShellHarness h;
  LuaManager* host_;
};

// Lua puts the position in front of string messages only, so the plain text gains "(string):1:"
// and tables don't. A __tostring that fails itself, or is absent, falls back to a fixed text.
TEST_F(ScriptRoutinesTest, AFailedRoutineLogsItsErrorObjectAsItsTextFormShowsIt) {
  struct Case {
    const char* error;  // the expression the routine raises
    const char* logged;
  };
  const Case cases[] = {
      {"'plain'", "script routine failed: (string):1: plain"},
      {"setmetatable({}, { __tostring = function() return 'custom failure' end })",
       "script routine failed: custom failure"},
      {"setmetatable({}, { __tostring = function() error('worse') end })",
       "script routine failed: (error object is not a string)"},
      {"{}", "script routine failed: (error object is a table value)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    h.logs().Clear();
    // The wait comes first so that the error is raised when the step resumes the routine, not
    // inside StartRoutine.
    Run(std::string("StartRoutine(function() WaitFrame() error(") + c.error + ") end)");
    h.Step();
    EXPECT_EQ(h.logs().Count(c.logged), 1);
    EXPECT_EQ(h.logs().Count("stack traceback"), 1);
  }
  EXPECT_EQ(h.engine().routines().runningCount(), 0u);
}

TEST_F(ScriptRoutinesTest, ARoutineFinishedByAScriptIsNotResumedAgain) {
  Run(R"(
    steps = 0
    StartRoutine(function()
      thread = coroutine.running()
      WaitFrame()
      steps = steps + 1
    end)
  )");
  // The script resumes the waiting thread itself, and it runs to its end.
  Run("assert(coroutine.resume(thread)) state = coroutine.status(thread)");
  EXPECT_EQ(Text("state"), "dead");
  h.logs().Clear();
  // Two frames give the scheduler the chance to resume the dead thread; doing so would log a
  // failure, and steps must stay at 1.
  h.Step(2);
  EXPECT_EQ(host_->GetObject("steps").AsNumber(), 1);
  EXPECT_EQ(h.logs().Count("routine failed"), 0);
  EXPECT_EQ(h.engine().routines().runningCount(), 0u);
}

// StartRoutine runs its function at once up to the first wait, so inNested can be read without a
// step. The globals survive from one round to the next, but a stale message would name the
// previous wait and fail the comparison.
TEST_F(ScriptRoutinesTest, WaitsOutsideARoutineAreScriptErrors) {
  for (const char* wait :
       {"WaitFrame", "WaitEndOfFrame", "WaitFixedStep", "WaitSeconds", "WaitRealSeconds"}) {
    SCOPED_TRACE(wait);
    std::string call = std::string(wait) + "(1)";
    // On the main thread, in a plain coroutine, and in one a routine started.
    Run("local ok, err = pcall(function() " + call + " end) onMain = err");
    Run("local co = coroutine.create(function() " + call +
        " end) local ok, err = coroutine.resume(co) inCoroutine = err");
    Run("StartRoutine(function() local co = coroutine.create(function() " + call +
        " end) local ok, err = coroutine.resume(co) inNested = err end)");
    std::string expected = std::string("(string):1: ") + wait + " is only allowed inside a routine";
    EXPECT_EQ(Text("onMain"), expected);
    EXPECT_EQ(Text("inCoroutine"), expected);
    EXPECT_EQ(Text("inNested"), expected);
  }
}

}  // namespace
