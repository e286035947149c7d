#include "scripting/binding/State.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scripting/binding/Class.h"
#include "tests/fixtures/LogCapture.h"
#include "tests/scripting/binding/BindingTestSupport.h"

namespace {

using ::testing::HasSubstr;

class StateTest : public ::testing::Test {
 protected:
  engine::Log log;
  fixtures::LogCapture logs{log};
  binding::State state{log};
};

TEST_F(StateTest, CallByDottedName) {
  state.DoString(R"(
    function Main() return 'main' end
    _G['.Init'] = function() return 'dot-global' end
    Game = { Init = function(x) return 'game' .. (x or '') end }
    a = { b = { c = function() return 'abc' end } }
    _G['a.b'] = { c = function() return 'wrong' end }
    Game[''] = nil
    NotTable = 5
    NotFunction = { Init = 3 }
    Meta = setmetatable({}, { __index = function() return function() return 'meta' end end })
  )");
  struct Case {
    const char* name;
    const char* expected;  // null: a miss
  };
  const Case cases[] = {
      {"Main", "main"},           {".Init", "dot-global"},
      {"Game.Init", "game"},      {"a.b.c", "abc"},
      {"Game.", nullptr},         {"Missing.Init", nullptr},
      {"NotTable.Init", nullptr}, {"NotFunction.Init", nullptr},
      {"Meta.Anything", nullptr}, {"Init", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs.Clear();
    engine::Variant result = state.CallFunction(c.name);
    if (c.expected) {
      EXPECT_EQ(result.AsString(), c.expected);
      EXPECT_EQ(logs.Messages().size(), 0u);
    } else {
      EXPECT_TRUE(result.IsNil());
      ASSERT_EQ(logs.Messages().size(), 1u);
      EXPECT_THAT(logs.Messages()[0], HasSubstr(c.name));
    }
  }
  const engine::Variant arg[] = {engine::Variant("!")};
  EXPECT_EQ(state.CallFunction("Game.Init", arg).AsString(), "game!");
  EXPECT_EQ(lua_gettop(state.L()), 0);
}

TEST_F(StateTest, CacheNeverServesAReassignedFunction) {
  state.DoString("Game = { Init = function() return 1 end }");
  binding::LuaFunction* first = state.FindFunction("Game.Init");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(state.FindFunction("Game.Init"), first);
  const int handles = state.liveHandles();
  EXPECT_EQ(state.CallFunction("Game.Init").AsNumber(), 1);
  state.DoString("Game.Init = function() return 2 end");
  EXPECT_EQ(state.CallFunction("Game.Init").AsNumber(), 2);
  EXPECT_EQ(state.liveHandles(), handles);
  state.DoString("Game.Init = nil");
  EXPECT_TRUE(state.CallFunction("Game.Init").IsNil());
  EXPECT_EQ(state.liveHandles(), handles - 1);
  // A function that reassigns itself while running.
  state.DoString("function Step() Step = function() return 'second' end return 'first' end");
  EXPECT_EQ(state.CallFunction("Step").AsString(), "first");
  EXPECT_EQ(state.CallFunction("Step").AsString(), "second");
}

TEST_F(StateTest, ScriptErrorsPassThroughCallByName) {
  state.DoString("function Bad() error('bad call') end");
  EXPECT_THROW(state.CallFunction("Bad"), binding::ScriptError);
  EXPECT_EQ(state.callDepth(), 0);
}

TEST_F(StateTest, CloseInsideACallWaitsForTheOutermostCall) {
  bool openInside = true;
  binding::Library(state, "", "Host").Static("Close", [&] { state.Close(); }).Static("Nested", [&] {
    state.CallFunction("Inner");
    openInside = state.L() != nullptr;
  });
  state.DoString(R"(
    function Inner() Host.Close() after = 'ran' end
    function Outer() Host.Nested() return after end
    t = {}
  )");
  auto table = state.GetObject("t").AsHostOf<binding::LuaTable>();
  EXPECT_EQ(state.CallFunction("Outer").AsString(), "ran");
  EXPECT_TRUE(openInside);  // still there while calls ran
  EXPECT_EQ(state.L(), nullptr);
  EXPECT_FALSE(state.IsOpen());
  EXPECT_FALSE(table->alive());
  EXPECT_TRUE(state.CallFunction("Outer").IsNil());
  state.Close();  // twice: nothing
}

TEST_F(StateTest, DestroyingTheStateDuringACallIsDeferredToo) {
  auto owned = std::make_unique<binding::State>();
  binding::Library(*owned, "", "Host").Static("Drop", [&] { owned.reset(); });
  owned->DoString("function Drop() Host.Drop() return 'done' end");
  binding::LuaFunction* drop = owned->FindFunction("Drop");
  lua_State* L = owned->L();
  lua_getglobal(L, "Drop");
  binding::LuaFunction held = binding::LuaFunction::FromStack(L, -1);
  lua_pop(L, 1);
  (void)drop;
  EXPECT_EQ(held.Call().AsString(), "done");
  EXPECT_EQ(owned, nullptr);
  EXPECT_FALSE(held.alive());
}

TEST_F(StateTest, GetObjectFollowsDottedNames) {
  state.DoString("Config = { Net = { Port = 8080 } } Top = 'x'");
  EXPECT_EQ(state.GetObject("Config.Net.Port").AsNumber(), 8080);
  EXPECT_EQ(state.GetObject("Top").AsString(), "x");
  EXPECT_TRUE(state.GetObject("Config.Missing.Port").IsNil());
  EXPECT_TRUE(state.GetObject("Nothing").IsNil());
  EXPECT_EQ(lua_gettop(state.L()), 0);
}

}  // namespace
