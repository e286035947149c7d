#include "scripting/binding/State.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scripting/binding/Class.h"
#include "scripting/binding/internal/StateCore.h"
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

// Host.Call re-enters the state by name, as the shell's call family does.
class NestedCallTest : public StateTest {
 protected:
  NestedCallTest() {
    binding::Library(state, "", "Host").Static("Call", [this](const std::string& name) {
      state.CallFunction(name);
    });
  }
  int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(NestedCallTest, AnErrorKeepsOnePositionAndItsTracebackAcrossBoundaries) {
  state.DoString(R"(
    depth = 0
    function Down()
      depth = depth + 1
      if depth < 6 then Host.Call('Down') else error('deep failure') end
    end
    function Caught()
      local ok, err = pcall(Host.Call, 'Down')
      caught = err
    end
  )");
  try {
    state.CallFunction("Down");
    FAIL();
  } catch (const binding::ScriptError& e) {
    EXPECT_EQ(e.message(), "(string):5: deep failure");
    // The traceback is the innermost one: it shows every level of Down.
    EXPECT_EQ(Count(e.traceback(), "(string):5: in function"), 6) << e.traceback();
    EXPECT_EQ(Count(e.traceback(), "stack traceback:"), 1);
  }
  // A script that catches it in between sees the same text.
  state.DoString("depth = 0");
  state.CallFunction("Caught");
  EXPECT_EQ(state.GetObject("caught").AsString(), "(string):5: deep failure");
  EXPECT_EQ(state.callDepth(), 0);
}

TEST_F(NestedCallTest, NestingPastTheLimitIsAScriptError) {
  state.DoString("levels = 0 function Rec() levels = levels + 1 Host.Call('Rec') end");
  try {
    state.CallFunction("Rec");
    FAIL();
  } catch (const binding::ScriptError& e) {
    EXPECT_EQ(e.message(), "(string):1: script calls nested more than 200 levels deep");
    EXPECT_LT(e.traceback().size(), 4096u);
  }
  EXPECT_EQ(state.GetObject("levels").AsNumber(), binding::internal::StateCore::kMaxCallDepth);
  EXPECT_EQ(state.callDepth(), 0);
  EXPECT_TRUE(state.IsOpen());
  EXPECT_EQ(
      state.CallFunction("tostring", std::vector<engine::Variant>{engine::Variant(1)}).AsString(),
      "1");
}

TEST_F(StateTest, FailingFinalizersAreLoggedWhereverTheCollectorRuns) {
  state.DoString(R"(
    for i = 1, 3 do
      getmetatable(newproxy(true)).__gc = function() error('finalizer ' .. i) end
    end
    local object = setmetatable({}, { __tostring = function() return 'as an object' end })
    getmetatable(newproxy(true)).__gc = function() error(object) end
  )");
  // Collections outside any protected call: a full one, then allocation steps.
  lua_gc(state.L(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(logs.Count("script finalizer failed: "), 4);
  EXPECT_EQ(logs.Count("script finalizer failed: (string):3: finalizer 2"), 1);
  EXPECT_EQ(logs.Count("script finalizer failed: as an object"), 1);
  state.DoString("getmetatable(newproxy(true)).__gc = function() error('stepped') end");
  for (int i = 0; i < 200000; ++i) {
    lua_pushstring(state.L(), std::to_string(i).c_str());
    lua_pop(state.L(), 1);
  }
  EXPECT_EQ(logs.Count("stepped"), 1);
}

TEST_F(StateTest, DestroyingTheStateDuringACallByNameIsDeferred) {
  auto owned = std::make_unique<binding::State>();
  binding::Library(*owned, "", "Host").Static("Drop", [&] { owned.reset(); });
  owned->DoString("function Drop() Host.Drop() dropped = true end");
  owned->CallFunctionNoResult("Drop");
  EXPECT_EQ(owned, nullptr);
}

TEST_F(StateTest, NamesOfEveryShapeAndAnyNumberOfThem) {
  state.DoString(R"(
    setmetatable(_G, { __index = function(_, k) error('strict: ' .. k) end })
    a = { [''] = { b = function() return 'empty part' end } }
    deep = { a = { b = { c = { d = { e = function() return 'deep' end } } } } }
    calls = 0
    function Count() calls = calls + 1 end
  )");
  EXPECT_EQ(state.CallFunction("a..b").AsString(), "empty part");
  EXPECT_EQ(state.CallFunction("deep.a.b.c.d.e").AsString(), "deep");
  logs.Clear();
  EXPECT_TRUE(state.CallFunction("Undefined.Init").IsNil());  // raw reads: no strict error
  EXPECT_EQ(logs.Count("script function not found"), 1);
  // Far more names than the cache holds: it starts over, and stays bounded.
  lua_State* L = state.L();
  lua_pushboolean(L, 1);
  int firstRef = luaL_ref(L, LUA_REGISTRYINDEX);
  for (int i = 0; i < 5000; ++i) state.CallFunctionNoResult("Missing.F" + std::to_string(i));
  state.CallFunctionNoResult("Count");
  lua_pushboolean(L, 1);
  int lastRef = luaL_ref(L, LUA_REGISTRYINDEX);
  EXPECT_LT(lastRef - firstRef, 4 * static_cast<int>(binding::internal::NameCache::kMaxNames));
  EXPECT_EQ(state.GetObject("calls").AsNumber(), 1);
  EXPECT_EQ(state.CallFunction("deep.a.b.c.d.e").AsString(), "deep");
  EXPECT_EQ(lua_gettop(L), 0);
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
