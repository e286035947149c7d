#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace platform::internal {

// A simulated SDK's own thread: runs posted tasks one at a time, in posting order. A task's
// exception ends only that task. Destruction drops the tasks not yet started and waits for
// the running one, unless it happens on the thread itself (the thread then ends on its own).
class SdkThread {
 public:
  SdkThread();
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  void Post(std::function<void()> task);
  // Waits until every task posted before the call has run; returns at once on the thread itself.
  void WaitIdle();
  std::thread::id id() const { return id_; }

 private:
  struct Shared;
  static void Loop(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace platform::internal
