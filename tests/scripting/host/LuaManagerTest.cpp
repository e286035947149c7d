#include "scripting/LuaManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"
#include "tests/fixtures/ShellHarness.h"

namespace fs = std::filesystem;
using Norvane::LuaManager;

namespace {

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class LuaManagerTest : public ::testing::Test {
 protected:
  LuaManagerTest() {
    root_ = fs::temp_directory_path() / ("lua-host-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    h.engine().device().persistentDataPath = (root_ / "persistent").string();
    h.engine().device().dataPath = (root_ / "package").string();
    Norvane::AppConst::IsUseEditorRes = false;
    Norvane::AppConst::LuaByteMode = false;
    host_ = &h.scene().CreateObject("GameManager").AddComponent<LuaManager>();
  }
  ~LuaManagerTest() override { fs::remove_all(root_); }

  LuaManager& host() { return *host_; }
  std::string data() const { return Util::DataPath(); }
  double Number(const std::string& name) { return host().GetObject(name).AsNumber(); }

  fixtures::ShellHarness h;
  fs::path root_;
  LuaManager* host_;
};

// Every opening gives the scripts the host itself as the global `lm`.
class ScriptedHostTest : public LuaManagerTest {
 protected:
  ScriptedHostTest() {
    exposed = host_;
    host().SetExports({RegisterEngineTypes, RegisterManager, RegisterLuaManager, Expose});
  }
  ~ScriptedHostTest() override { exposed = nullptr; }

  static void Expose(binding::State& state) {
    binding::PushValue(state.L(), exposed);
    lua_setglobal(state.L(), "lm");
  }
  static inline LuaManager* exposed = nullptr;
};

}  // namespace

TEST_F(LuaManagerTest, Lifecycle) {
  EXPECT_FALSE(host().IsInitLua());
  host().Close();  // before the first opening: nothing
  host().OnOpen();
  EXPECT_TRUE(host().IsInitLua());
  EXPECT_FALSE(host().loop);
  host().InitStart();
  EXPECT_TRUE(host().loop);
  host().InitStart();  // a second start adds no second looper
  EXPECT_EQ(h.scene().Find("GameManager")->GetComponents<Norvane::LuaLooper>().size(), 1u);
  host().Close();
  EXPECT_FALSE(host().IsInitLua());
  host().Close();
  host().Open();
  EXPECT_TRUE(host().IsInitLua());
  EXPECT_EQ(host().loader->searchPatterns(),
            (std::vector<std::string>{data() + "?.lua", data() + "Common/Lua/lua/?.lua"}));
  h.Step();
  EXPECT_EQ(h.scene().Find("GameManager")->GetComponents<Norvane::LuaLooper>().size(), 1u);
}

TEST_F(LuaManagerTest, CallsByNameAndTheirMisses) {
  host().Open();
  host().lua->DoString(R"(
    calls = 0
    Game = { Init = function(a) calls = calls + 1; last = a end }
    NotTable = 5
    Main = function() calls = calls + 10 end
    _G[".Init"] = function() calls = calls + 100 end
    a = { b = { c = function() calls = calls + 1000 end } }
    Answer = function(x) return x * 2 end
    Nothing = function() end
  )");
  struct Row {
    const char* name;
    double calls;  // the counter after the call
    bool logged;   // one "not found" line
  };
  const Row rows[] = {{"Game.Init", 1, false},  {"Game.Missing", 1, true},
                      {"Absent.Init", 1, true}, {"NotTable.Init", 1, true},
                      {"Main", 11, false},      {".Init", 111, false},
                      {"a.b.c", 1111, false},   {"Game.", 1111, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.logs().Clear();
    host().CallFunctionArgNoReture(row.name, engine::Variant(7));
    EXPECT_EQ(Number("calls"), row.calls);
    EXPECT_EQ(h.logs().Count("script function not found"), row.logged ? 1 : 0);
  }
  EXPECT_EQ(Number("last"), 7);
  EXPECT_EQ(host().CallFunctionArgAndReture("Answer", engine::Variant(21)).AsNumber(), 42);
  EXPECT_TRUE(host().CallFunctionAndReture("Nothing").IsNil());
  // A reassigned function is called, not a stale one.
  host().lua->DoString("Game.Init = function() calls = -1 end");
  host().CallFunctionNoReture("Game.Init");
  EXPECT_EQ(Number("calls"), -1);
}

TEST_F(LuaManagerTest, ScriptErrorReachesTheCallerWithItsTraceback) {
  host().Open();
  host().lua->DoString("function Fails() error('broken script') end");
  try {
    host().CallFunctionNoReture("Fails");
    FAIL();
  } catch (const binding::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("broken script"), std::string::npos);
    EXPECT_NE(e.traceback().find("stack traceback"), std::string::npos);
  }
}

TEST_F(LuaManagerTest, WithoutAStateEverythingDoesNothing) {
  host().CallFunctionNoReture("Game.Init");
  EXPECT_TRUE(host().CallFunctionAndReture("Game.Init").IsNil());
  EXPECT_TRUE(host().GetObject("Game").IsNil());
  host().DoFile("Logic/Game");
  host().LuaGC();
}

TEST_F(LuaManagerTest, SearchOrderAndLuaSuffix) {
  WriteFile(fs::path(data()) / "Logic/Game.lua", "which = 'top'");
  WriteFile(fs::path(data()) / "Common/Lua/lua/Logic/Game.lua", "which = 'common'");
  WriteFile(fs::path(data()) / "Common/Lua/lua/Only.lua", "which = 'only'");
  host().Open();
  host().DoFile("Logic/Game");
  EXPECT_EQ(host().GetObject("which").AsString(), "top");
  host().DoFile("Only.lua");
  EXPECT_EQ(host().GetObject("which").AsString(), "only");
  EXPECT_THROW(host().DoFile("Missing"), binding::ScriptError);
  WriteFile(fs::path(data()) / "Mod.lua", "loads = (loads or 0) + 1 return { v = 3 }");
  host().Require("Mod");
  host().Require("Mod");
  EXPECT_EQ(Number("loads"), 1);
}

TEST_F(LuaManagerTest, NativeModulesAreTheLinkedOnes) {
  host().Open();
  host().lua->DoString(R"(
    ok = 0
    for _, name in ipairs({"pb", "lpeg", "bit", "socket.core", "cjson", "cjson.safe"}) do
      if package.loaded[name] ~= nil and require(name) == package.loaded[name] then ok = ok + 1 end
    end
    assert(bit.band(6, 3) == 2)
    assert(require("cjson").encode({1, 2}) == "[1,2]")
    assert(require("cjson.safe").decode("{") == nil)
    assert(require("lpeg").match(require("lpeg").P("a"), "a") == 2)
  )");
  EXPECT_EQ(Number("ok"), 6);
}

TEST_F(LuaManagerTest, PrintFollowsTheInfoGate) {
  host().Open();
  Util::SetLogLevel(3);
  host().lua->DoString("print('shown', 1)");
  Util::SetLogLevel(2);
  host().lua->DoString("print('hidden')");
  EXPECT_EQ(h.logs().Count("shown\t1"), 1);
  EXPECT_EQ(h.logs().Count("hidden"), 0);
}

TEST_F(LuaManagerTest, CloseAndOpenFromInsideAScriptWaitForTheOutermostCall) {
  host().Open();
  // The script asks to close while it runs; the state stays until the call returns.
  host().lua->DoString("function CloseMe() closeRequested = true end");
  host().CallFunctionNoReture("CloseMe");
  {
    LuaManager::ScriptScope scope(host());
    host().Close();
    EXPECT_TRUE(host().IsInitLua());
    host().CallFunctionNoReture("CloseMe");  // still callable inside
  }
  EXPECT_FALSE(host().IsInitLua());
  {
    LuaManager::ScriptScope scope(host());
    host().OnOpen();
    EXPECT_FALSE(host().IsInitLua());
  }
  EXPECT_TRUE(host().IsInitLua());
}

TEST_F(LuaManagerTest, HandlesFromAnOldStateAreDeadAfterReopen) {
  host().Open();
  host().lua->DoString("function F() return 1 end");
  engine::Variant f = host().GetObject("F");
  int live = host().lua->liveHandles();
  EXPECT_GT(live, 0);
  host().Close();
  host().Open();
  EXPECT_TRUE(host().IsInitLua());
  f = engine::Variant();  // releasing a dead handle does nothing
  EXPECT_TRUE(host().GetObject("F").IsNil());
}

TEST_F(LuaManagerTest, BeatsAndRoutines) {
  host().Open();
  host().lua->DoString(R"(
    frames, lates, fixed = 0, 0, 0
    function FrameBeat(dt) frames = frames + 1 end
    function LateFrameBeat() lates = lates + 1 end
    function FixedStepBeat(dt) fixed = fixed + 1 end
    trace = {}
    StartRoutine(function(tag)
      trace[#trace + 1] = tag .. ":start"
      WaitFrame()
      trace[#trace + 1] = "frame"
      WaitSeconds(0.5)
      trace[#trace + 1] = "seconds"
    end, "r")
    StartRoutine(function() WaitFrame() error("routine broke") end)
  )");
  EXPECT_EQ(host().GetObject("trace").IsNil(), false);
  h.Step(1, 0.05);
  h.Step(20, 0.05);
  EXPECT_GE(Number("frames"), 21);
  EXPECT_GE(Number("lates"), 21);
  EXPECT_GE(Number("fixed"), 40);
  host().lua->DoString("result = table.concat(trace, ',')");
  EXPECT_EQ(host().GetObject("result").AsString(), "r:start,frame,seconds");
  EXPECT_EQ(h.logs().Count("script routine failed:"), 1);
  EXPECT_EQ(h.logs().Count("routine broke"), 1);
  // Closing stops the routines the scripts started.
  host().lua->DoString("StartRoutine(function() while true do WaitFrame() end end)");
  EXPECT_EQ(h.engine().routines().runningCount(), 1u);
  host().Close();
  h.Step();
  EXPECT_EQ(h.engine().routines().runningCount(), 0u);
}

TEST_F(ScriptedHostTest, FinalizersThatCloseOrOpenWhileTheStateClosesDoNothing) {
  // Each finalizer asks to close and to open again while lua_close runs.
  const char* kProxies = R"(
    for i = 1, 3 do
      getmetatable(newproxy(true)).__gc = function()
        pcall(lm.Close, lm)
        pcall(lm.Open, lm)
        lm:CallFunctionNoReture('Game.Init')
        print('finalized')
      end
    end
    function CloseFromScript() lm:Close() end
  )";
  struct Case {
    const char* name;
    void (*close)(LuaManager&);
    bool openAfter;
  };
  const Case cases[] = {
      {"Close from the host", [](LuaManager& lm) { lm.Close(); }, false},
      {"Close from a script", [](LuaManager& lm) { lm.CallFunctionNoReture("CloseFromScript"); },
       false},
      {"Open again", [](LuaManager& lm) { lm.Open(); }, true},
      {"Release", [](LuaManager& lm) { lm.Release(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host().Open();
    host().lua->DoString(kProxies);
    h.logs().Clear();
    c.close(host());
    EXPECT_EQ(h.logs().Count("finalized"), 3);
    EXPECT_EQ(host().IsInitLua(), c.openAfter);
    if (c.openAfter) {
      EXPECT_EQ(host().lua->callDepth(), 0);
      EXPECT_EQ(host().loader->searchPatterns().size(), 2u);
    }
    host().Close();
  }
}

TEST_F(ScriptedHostTest, ScriptRecursionThroughTheHostStopsAtTheNestingLimit) {
  host().Open();
  host().lua->DoString(
      "levels = 0 function Rec() levels = levels + 1 lm:CallFunctionAndReture('Rec') end");
  try {
    host().CallFunctionNoReture("Rec");
    FAIL();
  } catch (const binding::ScriptError& e) {
    EXPECT_EQ(e.message(), "(string):1: script calls nested more than 200 levels deep");
  }
  EXPECT_EQ(Number("levels"), binding::internal::StateCore::kMaxCallDepth);
  // Nothing is left behind: the state runs on.
  EXPECT_EQ(host().lua->callDepth(), 0);
  host().lua->DoString("function Answer() return 42 end");
  EXPECT_EQ(host().CallFunctionAndReture("Answer").AsNumber(), 42);
}

TEST_F(ScriptedHostTest, OpenAskedFromAScriptStartsTheNewState) {
  WriteFile(fs::path(data()) / "Beats.lua",
            "frames = 0 function FrameBeat() frames = frames + 1 end");
  struct Case {
    const char* name;
    void (*restart)(LuaManager&, fixtures::ShellHarness&);
  };
  const Case cases[] = {
      {"from a call",
       [](LuaManager& lm, fixtures::ShellHarness&) { lm.CallFunctionNoReture("Restart"); }},
      {"from a beat", [](LuaManager&, fixtures::ShellHarness& h) { h.Step(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host().Open();
    host().lua->DoString(R"(
      function Restart() lm:Open() end
      function FrameBeat() lm:Open() end  -- a restart from inside a beat
    )");
    c.restart(host(), h);
    ASSERT_TRUE(host().IsInitLua());
    EXPECT_TRUE(host().GetObject("Restart").IsNil());  // a new state
    EXPECT_EQ(host().loader->searchPatterns(),
              (std::vector<std::string>{data() + "?.lua", data() + "Common/Lua/lua/?.lua"}));
    host().DoFile("Beats");
    h.Step(3);
    EXPECT_EQ(Number("frames"), 3);
    EXPECT_EQ(h.scene().Find("GameManager")->GetComponents<Norvane::LuaLooper>().size(), 1u);
  }
}
