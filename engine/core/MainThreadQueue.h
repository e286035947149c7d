#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Results handed over by worker threads; the frame drains them first thing.
class MainThreadQueue {
 public:
  void Post(std::function<void()> task);
  // Runs the tasks posted before the call, in posting order. Returns how many ran.
  size_t Drain();
  bool Empty();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
