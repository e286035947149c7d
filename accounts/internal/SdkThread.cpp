#include "accounts/internal/SdkThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform::internal {

struct SdkThread::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::function<void()>> tasks;
  bool running = false;
  bool stop = false;
};

SdkThread::SdkThread()
    : shared_(std::make_shared<Shared>()), thread_([shared = shared_] { Loop(shared); }) {
  id_ = thread_.get_id();
}

SdkThread::~SdkThread() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->tasks.clear();
  }
  shared_->wake.notify_all();
  shared_->idle.notify_all();
  if (std::this_thread::get_id() == id_)
    thread_.detach();
  else
    thread_.join();
}

void SdkThread::Loop(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->wake.wait(lock, [&] { return shared->stop || !shared->tasks.empty(); });
    if (shared->stop) return;
    std::function<void()> task = std::move(shared->tasks.front());
    shared->tasks.pop_front();
    shared->running = true;
    lock.unlock();
    try {
      task();
    } catch (...) {
      // The simulated SDK swallows what its callbacks throw, as a platform's loop would.
    }
    task = nullptr;  // what the task held goes before the thread reports idle
    lock.lock();
    shared->running = false;
    if (shared->tasks.empty()) shared->idle.notify_all();
  }
}

void SdkThread::Post(std::function<void()> task) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->stop) return;
    shared_->tasks.push_back(std::move(task));
  }
  shared_->wake.notify_one();
}

void SdkThread::WaitIdle() {
  if (std::this_thread::get_id() == id_) return;
  std::unique_lock lock(shared_->mutex);
  shared_->idle.wait(
      lock, [&] { return shared_->stop || (shared_->tasks.empty() && !shared_->running); });
}

}  // namespace platform::internal
