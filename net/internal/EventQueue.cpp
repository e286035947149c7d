#include "net/internal/EventQueue.h"

#include <iterator>
#include <utility>

#include "net/ByteBuffer.h"

namespace Norvane::internal {

namespace {
// A batch storage above this many events (after a burst of script events) is given back.
constexpr size_t kKeptCapacity = 4 * Backlog::kMaxEvents;
}  // namespace

void Backlog::Added(size_t bytes) {
  events_.fetch_add(1);
  bytes_.fetch_add(bytes);
}

void Backlog::Taken(size_t bytes) {
  events_.fetch_sub(1);
  bytes_.fetch_sub(bytes);
  if (paused_.load() && !Full() && paused_.exchange(false)) resume_();
}

bool Backlog::PauseIfFull() {
  if (!Full()) return false;
  paused_.store(true);
  if (Full()) return true;
  // The drain made room meanwhile: whoever clears the flag carries on.
  return !paused_.exchange(false);
}

bool Backlog::Full() const { return events_.load() > kMaxEvents || bytes_.load() > kMaxBytes; }

EventQueue& EventQueue::Shared() {
  static EventQueue queue;
  return queue;
}

void EventQueue::Add(QueuedEvent event) {
  // Counted before the drain can see it, so the drain never takes more than was added.
  if (event.from) event.from->Added(event.bytes);
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(event));
}

void EventQueue::Drain(const Dispatch& dispatch) {
  {
    std::lock_guard lock(mutex_);
    // A drain reached from a dispatched call leaves the running batch alone.
    if (queued_.empty() || !draining_.empty()) return;
    std::swap(queued_, draining_);
  }
  for (size_t i = 0; i < draining_.size(); ++i) {
    QueuedEvent event = std::move(draining_[i]);
    if (event.from) event.from->Taken(event.bytes);
    try {
      dispatch(event);
    } catch (...) {
      std::lock_guard lock(mutex_);
      queued_.insert(queued_.begin(), std::make_move_iterator(draining_.begin() + i + 1),
                     std::make_move_iterator(draining_.end()));
      draining_.clear();
      throw;
    }
  }
  draining_.clear();
  if (draining_.capacity() > kKeptCapacity) draining_ = {};
}

size_t EventQueue::size() const {
  std::lock_guard lock(mutex_);
  return queued_.size();
}

void EventQueue::Clear() {
  std::vector<QueuedEvent> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(queued_);
  }
  for (const QueuedEvent& event : taken)
    if (event.from) event.from->Taken(event.bytes);
}

}  // namespace Norvane::internal
