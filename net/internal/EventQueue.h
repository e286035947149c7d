#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Norvane {
class ByteBuffer;
}

namespace Norvane::internal {

// How much of one producer's output waits in the event queue. A producer faster than the
// drain pauses once it is over a cap, and the drain resumes it when taking its events
// brings it back under. Shared between the producer and its queued events.
class Backlog {
 public:
  static constexpr size_t kMaxEvents = 8192;
  static constexpr size_t kMaxBytes = size_t{4} << 20;

  // `resume` runs on the draining thread, once per pause, when there is room again.
  explicit Backlog(std::function<void()> resume) : resume_(std::move(resume)) {}

  // The queue counts each event in when it is added and out when the drain takes it.
  void Added(size_t bytes);
  void Taken(size_t bytes);

  // Producer side: true when the producer must stop, in which case `resume` runs later.
  bool PauseIfFull();

  size_t events() const { return events_.load(); }

 private:
  bool Full() const;

  // Sequentially consistent: the producer stores `paused_` and then reads the counts,
  // the drain lowers the counts and then reads `paused_`, so at least one of them sees
  // the room and exactly one clears the flag.
  std::atomic<size_t> events_{0};
  std::atomic<size_t> bytes_{0};
  std::atomic<bool> paused_{false};
  std::function<void()> resume_;
};

struct QueuedEvent {
  int32_t id = 0;
  std::shared_ptr<ByteBuffer> buffer;
  // The producer to count it against; none for events the scripts add.
  std::shared_ptr<Backlog> from;
  size_t bytes = 0;
};

// The network manager's event queue: many producers, one draining thread, one order for
// all of them (the order of Add). Add holds a short lock and never waits for the drain.
class EventQueue {
 public:
  using Dispatch = std::function<void(const QueuedEvent&)>;

  // Made on first use and kept for the life of the process.
  static EventQueue& Shared();

  void Add(QueuedEvent event);

  // Hands the events queued when it began to `dispatch`, oldest first; those added
  // meanwhile wait for the next drain. When `dispatch` throws, its event is consumed, the
  // rest stay in front of the queue and the exception propagates.
  void Drain(const Dispatch& dispatch);

  size_t size() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<QueuedEvent> queued_;
  // The batch of the running drain; its storage is swapped back in, so a drain in the
  // steady state allocates nothing.
  std::vector<QueuedEvent> draining_;
};

}  // namespace Norvane::internal
