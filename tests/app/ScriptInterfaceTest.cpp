/*
 * Starts a shell from a small JSON scene, opens its Lua state and checks what scripts can see and
 * do there. The fixture turns script failures into strings, so a test can run Lua text and then
 * compare either the globals it left or the error it raised. Results cross back through
 * LuaManager's GetObject, while several checks read the C++ statics directly to show that a script
 * write reached them. Callbacks from timers and simulated platforms need the shell to be stepped
 * before their effects appear. The static state is reset around the tests, since it outlives a
 * single shell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "accounts/ResultDelivery.h"
#include "accounts/SimulatedPlatform.h"
#include "app/Registrations.h"
#include "core/AppConst.h"
#include "core/ServiceContext.h"
#include "core/TimerManager.h"
#include "core/Util.h"
#include "engine/scene/SceneLoader.h"
#include "scripting/LuaHelper.h"
#include "scripting/LuaManager.h"
#include "scripting/binding/Binding.h"
#include "startup/GameManager.h"
#include "tests/fixtures/ShellHarness.h"

#ifndef EXPORTS_LIST
// Lets the file compile when the build does not define the path of the checked-in list.
#define EXPORTS_LIST ""
#endif

using Norvane::LuaManager;

namespace {

// A started shell whose Lua state is open with every export.
class ScriptInterfaceTest : public ::testing::Test {
 protected:
  // The order matters: old static state goes first, the component types are registered before the
  // scene names "Main" as text, and the data path is set before instantiation so that whatever
  // Main creates finds the test folder. The managers exist once Instantiate returns, which is why
  // the lookup of LuaManager comes last.
  ScriptInterfaceTest() {
    Norvane::GameManager::ResetForTests();
    RegisterComponents(h.engine().components());
    h.engine().device().persistentDataPath = ::testing::TempDir() + "interface";
    engine::SceneLoader::Instantiate(h.engine(), nlohmann::json::parse(R"([
      {"name": "Canvas", "children": [{"name": "UIRoot"}]},
      {"name": "GameManager", "components": [{"type": "Main", "fields": {
        "isReleaseResMode": false, "isUpdateModel": false, "isTestMode": true,
        "isEditorRes": false}}]}])"));
    host = GetComponent2<LuaManager>();
    host->Open();
  }
  // The destructor body runs before the members are destroyed, so the shell `h` still exists
  // during this reset.
  ~ScriptInterfaceTest() override { Norvane::GameManager::ResetForTests(); }
  void Run(const std::string& code) { host->lua->DoString(code); }
  // Returns the text of the script error, or an empty string when the code ran through. Other
  // exception types are not caught here and fail the test by themselves.
  std::string Error(const std::string& code) {
    try {
      Run(code);
    } catch (const binding::ScriptError& e) {
      return e.what();
    }
    return "";
  }

  fixtures::ShellHarness h;
  // Not owned: it belongs to the "GameManager" scene object and must not be used once a test has
  // destroyed that object.
  LuaManager* host = nullptr;
};

}  // namespace

// Compares the live registry with the list in both directions, so a lost export and an unlisted
// new one are reported separately. In rewrite mode the comparison still runs, against the list
// just written.
TEST_F(ScriptInterfaceTest, RegistryMatchesTheCheckedInList) {
  std::vector<std::string> names = host->lua->core().exportNames();
  std::sort(names.begin(), names.end());
  // GAMESHELL_WRITE_EXPORTS=1 rewrites the list after an intended change.
  if (std::getenv("GAMESHELL_WRITE_EXPORTS") != nullptr) {
    // The stream's scope ends with this block, which flushes and closes the file before the same
    // path is opened for reading below.
    std::ofstream out(EXPORTS_LIST);
    for (auto& name : names) out << name << "\n";
  }
  std::ifstream in(EXPORTS_LIST);
  ASSERT_TRUE(in) << EXPORTS_LIST;
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) expected.push_back(line);
  // set_difference needs both ranges in the same order, so the list is sorted here too and its
  // order on disk does not matter. Repeats count: {A, A, B} against {A, B} reports one A as
  // missing.
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> missing, extra;
  std::set_difference(expected.begin(), expected.end(), names.begin(), names.end(),
                      std::back_inserter(missing));
  std::set_difference(names.begin(), names.end(), expected.begin(), expected.end(),
                      std::back_inserter(extra));
  EXPECT_TRUE(missing.empty()) << "no longer exported: " << ::testing::PrintToString(missing);
  EXPECT_TRUE(extra.empty()) << "add to the list: " << ::testing::PrintToString(extra);
}

// Hands the export names to Lua and compares GetType with what a walk through the real tables
// finds. For "Norvane.AppConst.AppName" the walk goes from _G to Norvane to AppConst and ends at a
// string, so GetType must give nil; for "Norvane.AppConst" it ends at a table, so a type with that
// full name is required. rawget keeps metatables from answering for a member that is not stored in
// the table.
TEST_F(ScriptInterfaceTest, GetTypeAnswersEveryRegisteredClassAndNothingElse) {
  binding::LuaTable names = binding::LuaTable::Create(host->lua->L());
  int count = 0;
  // The counter is raised before use, so keys start at 1; ipairs in the script begins there and
  // stops at the first gap.
  for (const std::string& name : host->lua->core().exportNames()) names.Set(++count, name);
  binding::PushValue(host->lua->L(), names);
  lua_setglobal(host->lua->L(), "names");
  // A registered class or library is a table in its namespace; members are not types.
  Run(R"(
    wrong = {}
    for _, name in ipairs(names) do
      local value = _G
      for part in name:gmatch("[^.]+") do value = type(value) == "table" and rawget(value, part) end
      local t = Norvane.LuaHelper.GetType(name)
      if type(value) == "table" then
        if t == nil or t.FullName ~= name then wrong[#wrong + 1] = name end
      elseif t ~= nil then
        wrong[#wrong + 1] = name
      end
    end
    wrong = table.concat(wrong, " ")
    assert(Norvane.LuaHelper.GetType("LuaManager") == nil and Norvane.LuaHelper.GetType("") == nil)
  )");
  // The script collects the mismatches instead of asserting one by one, so a failure prints all
  // the offending names together.
  EXPECT_EQ(host->GetObject("wrong").AsString(), "");
  // The shell's own classes among them, the two once missing included.
  for (const char* name :
       {"Util", "Manager", "TimerManager", "DownloadManager", "VersionManager", "ConfigManager",
        "SocketClient", "Norvane.AppConst", "Norvane.LuaHelper", "Norvane.ResourceManager",
        "Norvane.LuaManager", "Norvane.PanelManager", "Norvane.SoundManager", "Norvane.GameManager",
        "Norvane.NetworkManager", "Norvane.ByteBuffer"}) {
    SCOPED_TRACE(name);
    auto type = Norvane::LuaHelper::GetType(host->lua->core(), name);
    // Must be fatal, because the next line dereferences the pointer.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->fullName, name);
  }
  EXPECT_EQ(Norvane::LuaHelper::GetType(host->lua->core(), "Norvane.LuaHelper")->type,
            typeid(Norvane::LuaHelper));
}

// Covers reading constants, writing a plain field, hidden members that read as nil, and object
// identity across two calls that return the same manager. The time sample is 3725 = 1 * 3600 + 2 *
// 60 + 5, hence "01:02:05".
TEST_F(ScriptInterfaceTest, RulesOfExposure) {
  Run(R"(
    assert(Norvane.AppConst.GameFrameRate == 30 and Norvane.AppConst.LuaBundleMode == 0)
    assert(Norvane.AppConst.ExampleMode == 1 and Norvane.AppConst.AppName == "Brakkor")
    Norvane.AppConst.SocketPort = 9000
    assert(Norvane.AppConst.WebUrl == nil and Norvane.AppConst.UpdateCommonLimit == nil)
    assert(Norvane.AppConst.New() ~= nil and Util.New() ~= nil)
    local lua = Norvane.LuaHelper.GetLuaManager()
    assert(lua:IsInitLua() and lua == Norvane.LuaHelper.GetLuaManager())
    assert(tostring(lua) ~= nil)
    assert(Norvane.LuaHelper.GetType("Norvane.LuaManager").FullName == "Norvane.LuaManager")
    assert(Norvane.LuaHelper.GetType("LuaManager") == nil)
    assert(Norvane.LuaHelper.GetGameManager().configManager == Norvane.LuaHelper.GetConfigManager())
    assert(Util.md5("abc") == "900150983cd24fb0d6963f7d28e17f72")
    assert(TimerManager.getTimeFmt(3725) == "01:02:05")
  )");
  // Read from C++ to show that the script's assignment reached the static itself and did not just
  // set a value in a Lua table.
  EXPECT_EQ(Norvane::AppConst::SocketPort, 9000);
  // Three numbers match no form of DoFile; the message has to carry the full class and method
  // name.
  EXPECT_NE(Error("Norvane.LuaHelper.GetLuaManager():DoFile(1, 2, 3)")
                .find("invalid arguments to method: Norvane.LuaManager.DoFile"),
            std::string::npos);
  // A nil where an object of a class belongs fits no form (and dereferences nothing).
  EXPECT_NE(Error("Norvane.LuaHelper.GetResManager():LoadAsset('a', 'b', nil)")
                .find("invalid arguments to method: Norvane.ResourceManager.LoadAsset"),
            std::string::npos);
  EXPECT_NE(Error("Norvane.AppConst.AppName = 'x'"), "");  // a constant is read-only
  // A shell error becomes a script error with its text.
  EXPECT_NE(Error("Util.md5file('/no/such/file')").find("md5file() fail, error:"),
            std::string::npos);
  EXPECT_NE(Error("Util.Int('abc')"), "");
}

// Lua numbers are doubles, so a conversion to an integer parameter can meet NaN, infinity,
// fractions and values beyond the type. Fractions are cut toward zero, while the unrepresentable
// values raise an error. The Hex helper wraps gsub in parentheses because gsub also returns a
// match count, which would otherwise become a second result.
TEST_F(ScriptInterfaceTest, IntegerParametersRefuseNumbersTheirTypeCannotHold) {
  Run(R"(
    function Hex(s) return (s:gsub(".", function(c) return string.format("%02X", c:byte()) end)) end
    function Written(write) local b = Norvane.ByteBuffer.New() write(b) return Hex(b:ToBytes()) end
  )");
  const char* range = "number out of range for an integer argument";
  struct Case {
    const char* code;     // sets `result` unless it fails
    const char* outcome;  // `result`, or a substring of the error
  };
  // The rows sit at the edges of the types: 2^31 is one more than an int holds, while -2^31 is the
  // lowest int and is written as 80000000. A short takes -2 as FFFE but refuses 32768, and a byte
  // refuses both 256 and -1. The hex texts also fix the byte order, highest byte first. 3725.9
  // becomes 3725 and -123.9 becomes -123.
  const Case cases[] = {
      {"result = TimerManager.getTimeFmt(-1)", range},
      {"result = TimerManager.getTimeFm(0/0)", range},
      {"result = TimerManager.getTimeFmt(3725.9)", "01:02:05"},
      {"TimerManager.RemoveTimer(-1)", range},
      {"TimerManager.AddTimer(2^31, function() end)", range},
      {"result = Written(function(b) b:WriteInt(0/0) end)", range},
      {"result = Written(function(b) b:WriteInt(2^31) end)", range},
      {"result = Written(function(b) b:WriteInt(-2^31) end)", "80000000"},
      {"result = Written(function(b) b:WriteByte(256) end)", range},
      {"result = Written(function(b) b:WriteByte(-1) end)", range},
      {"result = Written(function(b) b:WriteShort(32768) end)", range},
      {"result = Written(function(b) b:WriteShort(-2) end)", "FFFE"},
      {"result = Written(function(b) b:WriteLong(0/0) end)", "WriteLong"},
      {"Util.userId = 2^63", range},
      {"Util.userId = -123.9 result = tostring(Util.userId)", "-123"},
      {"Util.SetLogLevel(0/0)", range},
      {"result = Util.GetSystemInfo(2^32)", range},
      {"Application.targetFrameRate = 1/0", range},
      {"Norvane.LuaHelper.GetResManager():SetMuiltSprite(nil, 'a', 'b', 0/0)", range},
      {"StopRoutine(0/0)", range},
      {"StopRoutine(-1)", range},
      {"StopRoutine('x')", "number expected, got string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Cleared for each case, so a value left by the previous row cannot satisfy this one.
    Run("result = nil");
    std::string error = Error(c.code);
    // Rows that expect an error go through the error branch; if such a row ran without failing,
    // its nil result would read "(no text)" and the comparison would fail.
    engine::Variant result = host->GetObject("result");
    if (error.empty())
      EXPECT_EQ(result.IsString() ? result.AsString() : "(no text)", c.outcome);
    else
      EXPECT_NE(error.find(c.outcome), std::string::npos) << error;
  }
  // The C++ field holds the truncated value. It is static and survives the shell, so it is set
  // back to 0 afterwards.
  EXPECT_EQ(Util::userId, -123);
  Util::userId = 0;
}

// AddTimer takes a Lua function, while AddTimer2 accepts a function, a TimerCallBack made by the
// script, or nil. Five timers are added, but the two without a callback leave no entry, so three
// texts are expected, in the order in which the timers were added.
TEST_F(ScriptInterfaceTest, TimersFromScriptsWithBothCallbackForms) {
  Run(R"(
    fired = {}
    TimerManager.AddTimer(0, function(o) fired[#fired + 1] = "lua:" .. o end, "a")
    TimerManager.AddTimer2(0, function(o) fired[#fired + 1] = "bridge:" .. o end, "b")
    local cb = TimeInfo.TimerCallBack.New(function(o) fired[#fired + 1] = "made:" .. o end)
    TimerManager.AddTimer2(0, cb, "c")
    TimerManager.AddTimer2(0, nil)  -- no callback: the timer fires into nothing
    TimerManager.AddTimerPre2(0, 0, nil, "d")
  )");
  h.Step(3, 0.04);
  Run("result = table.concat(fired, ',')");
  EXPECT_EQ(host->GetObject("result").AsString(), "lua:a,bridge:b,made:c");
  // The baseline is taken after the earlier timers have fired. The delay of 1000 keeps the new
  // timer from firing before it is removed, so an equal count means that removal itself let go of
  // the function.
  int live = host->lua->liveHandles();
  Run("TimerManager.RemoveTimer(TimerManager.AddTimer(1000, function() end))");
  EXPECT_EQ(host->lua->liveHandles(), live);  // the removed timer's function is released
}

// The callback must run whatever the log level is; the level decides only about the line.
TEST_F(ScriptInterfaceTest, LuaHelperCallbacksAndTheirLogLines) {
  Util::SetLogLevel(3);
  Run(R"(
    got = nil
    Norvane.LuaHelper.OnCallLuaFunc("\1\2\3", function(d) got = #d end)
    Norvane.LuaHelper.OnJsonCallFunc("{}", function(d) json = d end)
    Norvane.LuaHelper.OnJsonCallFunc("{}", nil)
  )");
  EXPECT_EQ(host->GetObject("got").AsNumber(), 3);
  EXPECT_EQ(host->GetObject("json").AsString(), "{}");
  EXPECT_EQ(h.logs().Count("OnCallLuaFunc length:>>3"), 1);
  // Two lines although one call passed nil: the data is logged even when there is no callback to
  // receive it.
  EXPECT_EQ(h.logs().Count("OnJsonCallback data:>>{} lenght:>>2"), 2);
  Util::SetLogLevel(0);
  // Drops the two earlier lines, so the zero count below speaks for the last call alone.
  h.logs().Clear();
  Run("Norvane.LuaHelper.OnJsonCallFunc('{}', function(d) json2 = d end)");
  EXPECT_EQ(host->GetObject("json2").AsString(), "{}");
  EXPECT_EQ(h.logs().Count("OnJsonCallback"), 0);
}

// Close is requested from inside a running Lua function, so the state has to live until that call
// returns. The statements after Close still execute in it, and the state is gone by the time
// CallFunctionNoReture is back in C++.
TEST_F(ScriptInterfaceTest, AScriptClosingItsOwnStateFinishesItsCallFirst) {
  Run(R"(
    function Game_CloseSelf()
      Norvane.LuaHelper.GetLuaManager():Close()
      finished = true  -- still running in the state it asked to close
      return 1
    end
  )");
  host->CallFunctionNoReture("Game_CloseSelf");
  EXPECT_FALSE(host->IsInitLua());
  host->Open();  // and a fresh one opens cleanly
  EXPECT_TRUE(host->IsInitLua());
  // The global set in the closed state is absent, which shows that Open made a new state and did
  // not revive the old one.
  EXPECT_TRUE(host->GetObject("finished").IsNil());
}

// Runs three login platforms through one pair of Game callbacks; the first number of a login
// result tells them apart: 1 for ChannelSdk, 2 for GameBox, 3 for GamePortal. The keep helper
// walks to table.maxn instead of using #, so a nil in the middle of the arguments is written as
// "nil" and does not cut the list short.
TEST_F(ScriptInterfaceTest, ScriptsLogInSwitchAndLogOutThroughTheThreeSimulatedPlatforms) {
  accounts::ResultDelivery::ResetForTests();
  {
    // Lives in an inner block, so the simulated platforms are gone before ResultDelivery is reset
    // at the end.
    platform::SimulatedPlatform sdks(platform::DeliveryMode::SdkThread);
    Run(R"(
      got = {}
      local function keep(kind)
        return function(a)
          local parts = {}
          for i = 1, table.maxn(a) do parts[i] = tostring(a[i]) end
          got[#got + 1] = kind .. " " .. table.concat(parts, " ")
        end
      end
      Game = Game or {}
      Game.OnSDKLoginCall = keep("login")
      Game.OnSDKGetDetailCall = keep("detail")
      Game.OnAntiAddictionCall = function(code, message) got[#got + 1] = code .. " " .. message end
    )");
    // Each step waits for the result it asked for: the SDKs answer on threads of their own.
    auto expect = [&](const std::string& code, const std::string& result) {
      SCOPED_TRACE(code);
      // Emptied in the same chunk, just before the request, so whatever is found later belongs to
      // this step.
      Run("got = {} " + code);
      auto arrived = [&] {
        Run("arrived = got[1] ~= nil");
        return host->GetObject("arrived").AsBool();
      };
      // Stepping lets answers from the SDK threads reach the script on the test's thread. The loop
      // ends at the first result; with none it gives up after 5000 rounds of at least a
      // millisecond, and the comparison then fails on an empty text.
      for (int i = 0; i < 5000 && !arrived(); ++i) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // Joins all entries, so an extra result that has already arrived shows up as a mismatch.
      Run("result = table.concat(got, '; ')");
      EXPECT_EQ(host->GetObject("result").AsString(), result);
    };
    expect("ChannelSdk.StoreLogin.Init() ChannelSdk.StoreLogin.Login()",
           "login 1 1 sim-mac-key sim-store-access-token");
    expect("ChannelSdk.StoreLogin.GetDetailProfileName()", "detail 1 Store Player");
    expect(
        "ChannelSdk.AntiAddictionTool.Init(true, false) ChannelSdk.AntiAddictionTool.Startup('u')",
        "500 checks started");
    // InitSDK alone already brings a login result here, with no separate login call; the switch
    // that follows yields the next account.
    expect("GameBox.GameBoxLogin.InitSDK()", "login 2 1 gb-1001 gb-token-1001");
    expect("GameBox.GameBoxLogin.DoSwitchAccount()", "login 2 1 gb-1002 gb-token-1002");
    expect("GamePortal.PortalLogin.InitSDK() GamePortal.PortalLogin.DoLogin()",
           "login 3 1 p-2001 state-2001");
    expect("GamePortal.PortalLogin.DoSwitchAccount()", "login 3 1 p-2002 state-2002");
    Run(R"(
      ChannelSdk.StoreLogin.LoginOut()
      GameBox.GameBoxLogin.Logout()
      GamePortal.PortalLogin.DoLogout()
      assert(not GamePortal.PortalLogin.DoIsLogin())
      got = {}
      GameBox.GameBoxLogin.GetUser()
      GamePortal.PortalLogin.GetUser()
      assert(#got == 0)
    )");
  }
  accounts::ResultDelivery::ResetForTests();
}

// Game.Close records which managers still answer while GameManager is being released. GameManager
// itself already reads as nil at that point, and AddTimer returns 0 because the TimerManager is
// gone, whereas LuaManager must still be there for the script to run at all.
TEST_F(ScriptInterfaceTest, ReleasedManagersAnswerNothingWhileTheirObjectIsTornDown) {
  // Game.Close runs in GameManager's release; every manager added before it has been
  // released by then, LuaManager (added after it) has not.
  Run(R"(
    Game = { Close = function()
      local seen = {}
      for _, name in ipairs({"Res", "Sound", "Net", "Panel", "Version", "Config", "Game", "Lua"}) do
        seen[#seen + 1] = name .. "=" .. tostring(Norvane.LuaHelper["Get" .. name .. "Manager"]() ~= nil)
      end
      seen[#seen + 1] = "timer=" .. TimerManager.AddTimer(0, function() end)
      Util.Log("at close: " .. table.concat(seen, " "))
    end }
  )");
  h.scene().Destroy(*h.scene().Find("GameManager"));
  h.Step();
  // The whole line is compared and counted, so this also requires that Close ran exactly once.
  EXPECT_EQ(h.logs().Count("at close: Res=false Sound=false Net=false Panel=false Version=false "
                           "Config=false Game=false Lua=true timer=0"),
            1);
  EXPECT_EQ(TimerManager::TimerCount(), 0u);  // and the timer's function went at once
}
