#include "accounts/ResultDelivery.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "core/ServiceContext.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "scripting/LuaManager.h"
#include "scripting/binding/ScriptError.h"

namespace accounts {

namespace {

// Held by the drain task while it re-posts itself; a reset or a gone engine ends it.
struct DrainTicket {};

struct Hub {
  std::mutex mutex;
  std::deque<std::function<void()>> pending;
  size_t dropped = 0;
  std::atomic<std::thread::id> mainThread{};
  std::weak_ptr<DrainTicket> drain;  // main thread only
};

// Made on first use and kept for the life of the process.
Hub& hub() {
  static Hub h;
  return h;
}

void PostDrain(engine::MainThreadQueue& queue, std::shared_ptr<DrainTicket> ticket) {
  queue.Post([ticket = std::move(ticket)] {
    if (hub().drain.lock() != ticket) return;  // replaced by a reset
    ResultDelivery::Drain();
    // Posted while the queue is being drained, so it runs next frame.
    if (engine::Engine* engine = Util::engine()) PostDrain(engine->mainThread(), ticket);
  });
}

}  // namespace

void ResultDelivery::Attach() {
  Hub& h = hub();
  h.mainThread.store(std::this_thread::get_id());
  if (!h.drain.expired()) return;
  engine::Engine* engine = Util::engine();
  if (engine == nullptr) return;  // no frames to drain in
  auto ticket = std::make_shared<DrainTicket>();
  h.drain = ticket;
  PostDrain(engine->mainThread(), std::move(ticket));
}

bool ResultDelivery::OnMainThread() {
  return std::this_thread::get_id() == hub().mainThread.load();
}

void ResultDelivery::Deliver(std::string function, engine::VariantArray args) {
  if (OnMainThread()) {
    CallScript(function, args);
    return;
  }
  Enqueue([function = std::move(function), args = std::move(args)] { CallScript(function, args); });
}

void ResultDelivery::RunOnMainThread(std::function<void()> step) {
  if (OnMainThread())
    step();
  else
    Enqueue(std::move(step));
}

void ResultDelivery::Enqueue(std::function<void()> task) {
  Hub& h = hub();
  std::lock_guard lock(h.mutex);
  if (h.pending.size() >= kCapacity) {
    ++h.dropped;
    return;
  }
  h.pending.push_back(std::move(task));
}

size_t ResultDelivery::Drain() {
  Hub& h = hub();
  std::deque<std::function<void()>> batch;
  size_t dropped = 0;
  {
    std::lock_guard lock(h.mutex);
    batch.swap(h.pending);
    std::swap(dropped, h.dropped);
  }
  if (dropped > 0)
    Util::LogError(fmt::format("platform results dropped: {} arrived while {} were waiting",
                               dropped, kCapacity));
  for (auto& task : batch) {
    try {
      task();
    } catch (const binding::ScriptError& e) {
      Util::Write(engine::LogType::Exception, e.message() + "\n" + e.traceback());
    } catch (const std::exception& e) {
      Util::Write(engine::LogType::Exception, e.what());
    }
  }
  return batch.size();
}

size_t ResultDelivery::pendingCount() {
  Hub& h = hub();
  std::lock_guard lock(h.mutex);
  return h.pending.size();
}

void ResultDelivery::ResetForTests() {
  Hub& h = hub();
  std::deque<std::function<void()>> dropped;  // destroyed outside the lock
  {
    std::lock_guard lock(h.mutex);
    dropped.swap(h.pending);
    h.dropped = 0;
  }
  h.mainThread.store(std::thread::id());
  h.drain.reset();
}

void ResultDelivery::CallScript(const std::string& function, const engine::VariantArray& args) {
  Norvane::LuaManager* lua = GetComponent2<Norvane::LuaManager>();
  if (lua == nullptr) return;  // before launch or after teardown
  if (args.size() == 1)
    lua->CallFunctionArgNoReture(function, args[0]);
  else if (args.size() == 2)
    lua->CallFunctionArg2NoReture(function, args[0], args[1]);
}

}  // namespace accounts
