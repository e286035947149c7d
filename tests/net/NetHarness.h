#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/AppConst.h"
#include "engine/core/Variant.h"
#include "net/ByteBuffer.h"
#include "net/NetworkManager.h"
#include "scripting/LuaManager.h"
#include "tests/fixtures/ShellHarness.h"

namespace nettest {

// A Lua host that records the "Network.OnSocket" calls of the drain.
class RecordingLua : public Norvane::LuaManager {
 public:
  struct Call {
    int32_t id;
    std::shared_ptr<Norvane::ByteBuffer> buffer;
  };
  std::vector<Call> calls;
  std::function<void(const Call&)> onCall;

  void CallFunctionArg2NoReture(const std::string& name, const engine::Variant& id,
                                const engine::Variant& buffer) override {
    EXPECT_EQ(name, "Network.OnSocket");
    calls.push_back({static_cast<int32_t>(id.AsNumber()), buffer.AsHostOf<Norvane::ByteBuffer>()});
    if (onCall) onCall(calls.back());
  }

  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const auto& c : calls) ids.push_back(c.id);
    return ids;
  }
  int Count(int32_t id) const {
    int n = 0;
    for (const auto& c : calls) n += c.id == id;
    return n;
  }
};

// A shell whose "GameManager" object carries the network manager and a recording host,
// with the socket client's test-mode log lines on.
class NetHarness {
 public:
  NetHarness() {
    Norvane::NetworkManager::ResetForTests();
    Norvane::AppConst::IsTestModel = true;
    auto& go = h.scene().CreateObject("GameManager");
    lua = &go.AddComponent<RecordingLua>();
    net = &go.AddComponent<Norvane::NetworkManager>();
    net->luaManager = engine::Ref<Norvane::LuaManager>(lua.get());
  }
  ~NetHarness() { Norvane::NetworkManager::ResetForTests(); }

  // Steps frames until `done` holds; false when the bounded wait runs out.
  bool StepUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      h.Step();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  bool StepUntilCalls(size_t count) {
    return StepUntil([&] { return lua->calls.size() >= count; });
  }
  // Waits, without a drain, until at least `count` events are queued.
  static bool WaitQueued(size_t count, std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (Norvane::NetworkManager::QueuedForTests() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Gives late completions a moment to queue what they (wrongly) would, so a test can
  // assert that nothing more came.
  void Settle() {
    StepUntil([] { return false; }, std::chrono::milliseconds(150));
  }
  std::vector<int32_t> Ids() const { return lua->Ids(); }

  fixtures::ShellHarness h;
  engine::Ref<RecordingLua> lua;
  engine::Ref<Norvane::NetworkManager> net;
};

inline int32_t ReasonOf(const RecordingLua::Call& call) {
  Norvane::ByteBuffer copy = *call.buffer;
  return copy.ReadInt();
}

}  // namespace nettest
