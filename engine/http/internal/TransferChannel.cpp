/*
 * Hands one request's events from the worker to the main thread. Send queues an event under the
 * mutex and posts a drain unless one is already pending; Drain takes the whole queue at once and
 * delivers it with the lock released. The byte count links the two sides: the worker pauses on it,
 * and a drain that finds the pause flag wakes the worker.
 */
#include "engine/http/internal/TransferChannel.h"

#include "engine/core/MainThreadQueue.h"

namespace engine::http::internal {

void WorkerWakeup::Wake() {
  std::lock_guard lock(mutex_);
  // The lock is held through the call, so Close cannot return while the handle is still in use
  // here.
  if (multi_) curl_multi_wakeup(multi_);
}

void WorkerWakeup::Close() {
  std::lock_guard lock(mutex_);
  multi_ = nullptr;
}

TransferChannel::TransferChannel(MainThreadQueue& mainThread, std::weak_ptr<TransferTarget> target,
                                 uint64_t maxQueuedBytes)
    : mainThread_(mainThread), target_(std::move(target)), maxQueuedBytes_(maxQueuedBytes) {}

void TransferChannel::SetWakeup(std::shared_ptr<WorkerWakeup> wakeup) {
  std::lock_guard lock(mutex_);
  wakeup_ = std::move(wakeup);
}

void TransferChannel::Send(TransferEvent event) {
  bool post = false;
  {
    std::lock_guard lock(mutex_);
    // Counted before the move, which leaves the string's size unspecified.
    queuedBytes_ += event.bytes.size();
    events_.push_back(std::move(event));
    post = !drainPosted_;
    drainPosted_ = true;
  }
  // Posted after the lock is released; the shared pointer keeps the channel alive until the drain
  // has run.
  if (post) mainThread_.Post([self = shared_from_this()] { self->Drain(); });
}

bool TransferChannel::PauseIfFull() {
  std::lock_guard lock(mutex_);
  if (queuedBytes_ < maxQueuedBytes_) return false;
  paused_ = true;
  return true;
}

bool TransferChannel::ResumeIfRoom() {
  std::lock_guard lock(mutex_);
  // Resuming at half the mark keeps a transfer from flipping at the edge: with a mark of 100 it
  // pauses at 100 and resumes at 50 or less.
  if (queuedBytes_ > maxQueuedBytes_ / 2) return false;
  paused_ = false;
  return true;
}

uint64_t TransferChannel::QueuedBytes() const {
  std::lock_guard lock(mutex_);
  return queuedBytes_;
}

void TransferChannel::Drain() {
  std::deque<TransferEvent> events;
  std::shared_ptr<WorkerWakeup> wakeup;
  {
    std::lock_guard lock(mutex_);
    events.swap(events_);
    queuedBytes_ = 0;
    // Cleared under the same lock as the swap, so an event sent from here on posts a fresh drain
    // and none is stranded.
    drainPosted_ = false;
    if (paused_) wakeup = wakeup_;
  }
  if (wakeup) wakeup->Wake();
  for (TransferEvent& event : events) {
    auto target = target_.lock();  // a handler may have let go of it
    if (!target) return;
    target->Deliver(std::move(event));
  }
}

}  // namespace engine::http::internal
