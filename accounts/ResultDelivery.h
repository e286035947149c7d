#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/Variant.h"

namespace accounts {

// How platform results reach the scripts. A result produced on the main thread is
// delivered at once; one produced on any other thread (the SDKs call back on threads of
// their own) waits on one process-wide first-in-first-out queue, which the main thread
// drains once a frame, in arrival order, from the engine's main-thread queue. Delivering
// looks up the Lua host through the service context each time: with no launched context
// or no open Lua state the result reaches no script.
//
// Producers never wait for the main thread and touch nothing of it. The queue is bounded;
// what arrives while it is full is dropped and counted, and the count is logged by the
// next drain (never the arguments: they carry tokens).
class ResultDelivery {
 public:
  static constexpr size_t kCapacity = 1024;

  // Main thread, at every adapter operation a script calls: makes sure the per-frame drain
  // runs on the attached engine, from this call on.
  static void Attach();

  // Any thread: calls the script function with one argument (a result array) or two.
  static void Deliver(std::string function, engine::VariantArray args);
  // Any thread: runs a native continuation on the main thread, at once when already there
  // and otherwise in arrival order with the script calls.
  static void RunOnMainThread(std::function<void()> step);

  static bool OnMainThread();

  // Main thread: runs what was queued when it began. A failing script call is logged and
  // the rest still run. Returns how many ran.
  static size_t Drain();
  static size_t pendingCount();

  // Empties the queue and forgets the drain and the main thread (tests only).
  static void ResetForTests();

 private:
  static void CallScript(const std::string& function, const engine::VariantArray& args);
  static void Enqueue(std::function<void()> task);
};

}  // namespace accounts
