#include "scripting/binding/LuaFunction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scripting/binding/Callback.h"
#include "scripting/binding/LuaTable.h"
#include "tests/scripting/binding/BindingTestSupport.h"

namespace {

using ::testing::HasSubstr;

binding::LuaFunction Global(binding::State& state, const char* name) {
  lua_getglobal(state.L(), name);
  binding::LuaFunction f = binding::LuaFunction::FromStack(state.L(), -1);
  lua_pop(state.L(), 1);
  return f;
}

TEST(LuaFunctionTest, CallsWithArgumentsAndReturnsTheFirstResult) {
  binding::State state;
  state.DoString("function add(a, b) return a + b, 'ignored' end function none() end");
  EXPECT_EQ(Global(state, "add").Call(2, 3.5).AsNumber(), 5.5);
  EXPECT_TRUE(Global(state, "none").Call().IsNil());
  EXPECT_EQ((Global(state, "add").Invoke<int>(40, 2)), 42);
  EXPECT_FALSE(binding::LuaFunction().alive());
  EXPECT_TRUE(binding::LuaFunction().Call(1).IsNil());
}

TEST(LuaFunctionTest, ScriptErrorCarriesMessageAndTraceback) {
  binding::State state;
  state.DoString(
      "local function inner() error('boom') end\n"
      "function outer() inner() end\n",
      "@game.lua");
  try {
    Global(state, "outer").Call();
    FAIL() << "no ScriptError";
  } catch (const binding::ScriptError& e) {
    EXPECT_THAT(e.message(), HasSubstr("game.lua:1: boom"));
    EXPECT_THAT(e.traceback(), HasSubstr("stack traceback"));
    EXPECT_THAT(e.traceback(), HasSubstr("in function 'inner'"));
  }
  EXPECT_EQ(lua_gettop(state.L()), 0);
  // Non-string error values still give a message.
  state.DoString("function raise() error({}) end");
  EXPECT_THROW(Global(state, "raise").Call(), binding::ScriptError);
  EXPECT_EQ(state.callDepth(), 0);
}

TEST(LuaFunctionTest, LiveCountsReturnToBaseline) {
  binding::State state;
  state.DoString("function f() end t = {1, 2}");
  const int baseline = state.liveHandles();
  {
    binding::LuaFunction a = Global(state, "f");
    binding::LuaFunction b = std::move(a);
    EXPECT_FALSE(a.alive());
    lua_getglobal(state.L(), "t");
    binding::LuaTable t = binding::LuaTable::FromStack(state.L(), -1);
    lua_pop(state.L(), 1);
    engine::Variant asValue = state.GetObject("t");
    EXPECT_EQ(state.liveHandles(), baseline + 3);
    b.Release();
    b.Release();  // exactly once
    EXPECT_EQ(state.liveHandles(), baseline + 2);
    binding::LuaFunction c = Global(state, "f");
    c = Global(state, "f");  // assignment releases the old one
    EXPECT_EQ(state.liveHandles(), baseline + 3);
  }
  EXPECT_EQ(state.liveHandles(), baseline);
  // Bridges share one handle and release it with their last copy.
  {
    auto callback = binding::MakeCallback<void()>(Global(state, "f"));
    auto copy = callback;
    EXPECT_EQ(state.liveHandles(), baseline + 1);
  }
  EXPECT_EQ(state.liveHandles(), baseline);
}

TEST(LuaFunctionTest, HandlesAndBridgesAreDeadAfterClose) {
  binding::LuaFunction f;
  binding::LuaTable t;
  std::function<void(const engine::Variant&)> bridge;
  {
    binding::State state;
    state.DoString("calls = 0 function f(v) calls = calls + v end t = {x = 1}");
    f = Global(state, "f");
    lua_getglobal(state.L(), "t");
    t = binding::LuaTable::FromStack(state.L(), -1);
    lua_pop(state.L(), 1);
    bridge = binding::MakeCallback<void(const engine::Variant&)>(Global(state, "f"));
    bridge(engine::Variant(2));
    EXPECT_EQ(state.GetObject("calls").AsNumber(), 2);
    state.Close();
    EXPECT_EQ(state.liveHandles(), 0);
  }
  EXPECT_FALSE(f.alive());
  EXPECT_TRUE(f.Call(1).IsNil());
  EXPECT_TRUE(t.Get("x").IsNil());
  t.Set("x", 2);
  bridge(engine::Variant(1));  // does nothing
  f.Release();
  t.Release();
}

TEST(LuaFunctionTest, BoundFunctionsTakeScriptFunctionsAsCallbacks) {
  binding::State state;
  std::function<int(const engine::Variant&)> stored;
  binding::Library(state, "", "Timer")
      .Static("Every",
              [&](std::function<int(const engine::Variant&)> f) { stored = std::move(f); });
  state.DoString("Timer.Every(function(v) return v * 2 end)");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored(engine::Variant(21)), 42);
}

TEST(LuaFunctionTest, TablesReadAndWriteRaw) {
  binding::State state;
  state.DoString("t = setmetatable({a = 'x'}, {__index = function() error('no') end})");
  auto t = state.GetObject("t").AsHostOf<binding::LuaTable>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Get("a").AsString(), "x");
  EXPECT_TRUE(t->Get("missing").IsNil());
  t->Set("b", engine::VariantArray{1, 2});
  EXPECT_EQ(bindingtest::Eval(state, "result = #t.b").AsNumber(), 2);
}

}  // namespace
