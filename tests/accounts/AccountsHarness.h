#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "accounts/AntiAddictionTool.h"
#include "accounts/Exports.h"
#include "accounts/GameBoxLogin.h"
#include "accounts/PortalLogin.h"
#include "accounts/ResultDelivery.h"
#include "accounts/SimulatedAntiAddiction.h"
#include "accounts/SimulatedGameBox.h"
#include "accounts/SimulatedPlatform.h"
#include "accounts/SimulatedPortal.h"
#include "accounts/SimulatedStoreLogin.h"
#include "accounts/StoreLogin.h"
#include "core/ServiceContext.h"
#include "scripting/LuaManager.h"
#include "scripting/binding/Binding.h"
#include "tests/fixtures/ShellHarness.h"

namespace accountstest {

using platform::DeliveryMode;

inline constexpr const char* kLogin = "Game.OnSDKLoginCall";
inline constexpr const char* kDetail = "Game.OnSDKGetDetailCall";
inline constexpr const char* kPlayTime = "Game.OnAntiAddictionCall";

// A launched context whose lookup knows the Lua host only.
class HostContext : public ServiceContext {
 public:
  explicit HostContext(Norvane::LuaManager& lua) {
    injector_->Bind<Norvane::LuaManager>(engine::Ref<Norvane::LuaManager>(lua));
  }
};

// What a script function received: its name, its values as a script sees them ("{2, 1,
// 'id', nil, 'x'}" for one array, "(7, 'text')" for plain values), the frame and the thread.
struct Received {
  std::string function;
  std::string values;
  int frame;
  bool onMainThread;
};
using Expected = std::vector<std::pair<std::string, std::string>>;

// Scripts whose "Game" result functions record what they get, in a launched shell with
// the four simulated SDKs installed, all delivering in one mode.
class AccountsHarness {
 public:
  explicit AccountsHarness(DeliveryMode mode = DeliveryMode::Sync) {
    ResetAccounts();
    auto& go = h.scene().CreateObject("GameManager");
    lua = engine::Ref<Norvane::LuaManager>(go.AddComponent<Norvane::LuaManager>());
    lua->SetExports(
        {RegisterStoreLogin, RegisterAntiAddictionTool, RegisterGameBoxLogin, RegisterPortalLogin});
    lua->OnOpen();
    binding::Library(*lua->lua, "", "Probe")
        .Static("Record",
                [this](const std::string& function, const std::string& values) {
                  std::lock_guard lock(mutex_);
                  received_.push_back(
                      {function, values, frame_, std::this_thread::get_id() == mainThread_});
                })
        .Static("Settle", [this] { SettleSdks(); });
    lua->lua->DoString(kRecorder);
    context = std::make_shared<HostContext>(*lua);
    ServiceContext::mySelf = context;
    sims = std::make_unique<platform::SimulatedPlatform>(mode);
  }

  ~AccountsHarness() {
    sims.reset();  // stops the SDK threads before the statics go
    ResetAccounts();
  }

  // Runs script text; a script error fails the test.
  void Run(const std::string& code) { lua->lua->DoString(code); }
  // The script error the text raises, or "".
  std::string Error(const std::string& code) {
    try {
      Run(code);
    } catch (const binding::ScriptError& e) {
      return e.what();
    }
    return "";
  }
  // Calls adapter operations from a script that waits, before it returns, until the SDK
  // threads have run what they were given: results they produce arrive while it runs.
  void Call(const std::string& code) { Run(code + "\nProbe.Settle()"); }

  // Runs setup steps with every simulator synchronous, then forgets what they produced.
  void Prepare(const std::string& code) {
    std::vector<std::pair<platform::SimulatedSdk*, DeliveryMode>> modes;
    for (platform::SimulatedSdk* sdk : Sdks()) {
      modes.emplace_back(sdk, sdk->ModeFor(""));
      sdk->SetMode(DeliveryMode::Sync);
    }
    Run(code);
    for (auto& [sdk, mode] : modes) {
      sdk->SetMode(mode);
      sdk->ClearCalls();
    }
    Clear();
  }

  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      {
        std::lock_guard lock(mutex_);
        ++frame_;
      }
      h.Step();
    }
  }
  int frame() const { return frame_; }

  // Waits until every simulator's thread has run what it was given.
  void SettleSdks() {
    for (platform::SimulatedSdk* sdk : Sdks()) sdk->WaitIdle();
  }

  // Hands every held result to the SDK threads and steps frames until nothing is held,
  // queued or running.
  void Finish() {
    for (int round = 0; round < 20; ++round) {
      size_t released = 0;
      for (platform::SimulatedSdk* sdk : Sdks()) released += sdk->ReleaseHeld();
      SettleSdks();
      bool queued = accounts::ResultDelivery::pendingCount() > 0;
      Step();
      if (released == 0 && !queued) return;
    }
    ADD_FAILURE() << "results kept coming";
  }

  std::vector<Received> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  Expected Values() const {
    Expected out;
    for (const Received& r : received()) out.emplace_back(r.function, r.values);
    return out;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    received_.clear();
  }

  std::vector<platform::SimulatedSdk*> Sdks() {
    return {&sims->store(), &sims->gameBox(), &sims->portal(), &sims->playTime()};
  }

  fixtures::ShellHarness h;
  engine::Ref<Norvane::LuaManager> lua;
  std::shared_ptr<HostContext> context;
  std::unique_ptr<platform::SimulatedPlatform> sims;

 private:
  static void ResetAccounts() {
    ChannelSdk::StoreLogin::ResetForTests();
    ChannelSdk::AntiAddictionTool::ResetForTests();
    GameBox::GameBoxLogin::ResetForTests();
    GamePortal::PortalLogin::ResetForTests();
    accounts::ResultDelivery::ResetForTests();
  }

  // Arrays are read by position up to their highest index, as scripts must (not with # or
  // ipairs: absent fields are nil).
  static constexpr const char* kRecorder = R"lua(
    local function show(v)
      if type(v) == "string" then return "'" .. v .. "'" end
      return tostring(v)
    end
    local function describe(...)
      local parts = {}
      local n = select("#", ...)
      if n == 1 and type((...)) == "table" then
        local t = ...
        for i = 1, table.maxn(t) do parts[i] = show(t[i]) end
        return "{" .. table.concat(parts, ", ") .. "}"
      end
      for i = 1, n do parts[i] = show((select(i, ...))) end
      return "(" .. table.concat(parts, ", ") .. ")"
    end
    Game = {}
    for _, name in pairs({"OnSDKLoginCall", "OnSDKGetDetailCall", "OnAntiAddictionCall"}) do
      Game[name] = function(...) Probe.Record("Game." .. name, describe(...)) end
    end
  )lua";

  const std::thread::id mainThread_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  int frame_ = 0;
  std::vector<Received> received_;
};

// When a row's results reach the scripts: answered by a synchronous SDK query (at once in
// every mode), or by an SDK callback (at once only when the simulator calls back
// synchronously; otherwise in a later frame, and not before held results are released).
enum class Timing { Query, Callback };

// One case of an adapter's table: what the simulators hold, the operation, and the exact
// script calls it gives (none for a silent case).
struct Row {
  std::string name;
  std::function<void(AccountsHarness&)> setup;
  std::function<void(AccountsHarness&)> op;
  Timing timing;
  Expected results;
  // An error line the case logs exactly once.
  std::string errorLine = {};
};

inline std::function<void(AccountsHarness&)> Script(std::string code) {
  return [code = std::move(code)](AccountsHarness& a) { a.Call(code); };
}

inline void RunRow(const Row& row, DeliveryMode mode) {
  SCOPED_TRACE(row.name + " (" + platform::DeliveryModeName(mode) + ")");
  AccountsHarness a(mode);
  if (row.setup) row.setup(a);
  const int called = a.frame();
  row.op(a);
  a.SettleSdks();
  bool atOnce = row.timing == Timing::Query || mode == DeliveryMode::Sync;
  if (atOnce) {
    EXPECT_EQ(a.Values(), row.results) << "before the call returned";
  } else {
    EXPECT_TRUE(a.received().empty()) << "nothing before the call returned";
    if (mode == DeliveryMode::Held) {
      a.Step(2);
      EXPECT_TRUE(a.received().empty()) << "nothing while held";
    }
  }
  a.Finish();
  EXPECT_EQ(a.Values(), row.results);
  for (const Received& r : a.received()) {
    EXPECT_TRUE(r.onMainThread) << r.function;
    if (!atOnce) {
      EXPECT_GT(r.frame, called) << r.function << " came in a drain";
    }
  }
  if (!row.errorLine.empty()) {
    EXPECT_EQ(a.h.logs().Count(row.errorLine), 1) << row.errorLine;
  }
}

inline void RunTable(const std::vector<Row>& rows, DeliveryMode mode) {
  for (const Row& row : rows) RunRow(row, mode);
}

inline std::string ModeName(const ::testing::TestParamInfo<DeliveryMode>& info) {
  return platform::DeliveryModeName(info.param);
}

}  // namespace accountstest
