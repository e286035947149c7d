/*
 * Collects tasks from any thread under a mutex and runs them on the thread that drains. Both
 * draining methods swap the list out first and run tasks unlocked, so a task may itself post.
 */
#include "engine/core/MainThreadQueue.h"

#include <iterator>

namespace engine {

void MainThreadQueue::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
  }
  posted_.notify_one();
}

size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(mutex_);
    // A task posted while these run lands in the emptied list and waits for the next drain.
    tasks.swap(pending_);
  }
  for (auto& task : tasks) task();
  return tasks.size();
}

size_t MainThreadQueue::RunUntil(Deadline deadline) {
  size_t ran = 0;
  std::vector<std::function<void()>> tasks;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // False means the deadline passed with nothing pending. Tasks already waiting give true even
      // past the deadline; the check in the loop then puts them back.
      if (!posted_.wait_until(lock, deadline, [this] { return !pending_.empty(); })) return ran;
      tasks.swap(pending_);
    }
    for (size_t i = 0; i < tasks.size(); ++i) {
      if (std::chrono::steady_clock::now() >= deadline) {
        // Posted before anything waiting now, so they go back in front of it.
        std::lock_guard lock(mutex_);
        pending_.insert(pending_.begin(), std::make_move_iterator(tasks.begin() + i),
                        std::make_move_iterator(tasks.end()));
        return ran;
      }
      tasks[i]();
      ++ran;
    }
    // The next swap hands this vector to the queue, so tasks that already ran must be gone from
    // it.
    tasks.clear();
  }
}

bool MainThreadQueue::Empty() {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace engine
