#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Results handed over by worker threads; the frame drains them first thing.
class MainThreadQueue {
 public:
  using Deadline = std::chrono::steady_clock::time_point;

  // Any thread; wakes a RunUntil in progress.
  void Post(std::function<void()> task);
  // Runs the tasks posted before the call, in posting order. Returns how many ran.
  size_t Drain();
  // Sleeps until `deadline`, running tasks in posting order as they are posted. Once the
  // deadline has passed it runs no more: the tasks left stay first in line for the next
  // drain, so a flood of posts cannot hold the caller past its deadline by more than one
  // task. Returns how many ran.
  size_t RunUntil(Deadline deadline);
  bool Empty();

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
