#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(task));
}

size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(mutex_);
    tasks.swap(pending_);
  }
  for (auto& task : tasks) task();
  return tasks.size();
}

bool MainThreadQueue::Empty() {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace engine
