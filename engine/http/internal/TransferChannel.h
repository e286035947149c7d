#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "engine/http/internal/TransferTarget.h"

namespace engine {
class MainThreadQueue;
}

namespace engine::http::internal {

// Wakes the worker from any thread; inert once the worker has gone.
class WorkerWakeup {
 public:
  explicit WorkerWakeup(CURLM* multi) : multi_(multi) {}
  void Wake();
  void Close();

 private:
  std::mutex mutex_;
  CURLM* multi_;  // owned by the worker
};

// Shared by the worker and the main thread: the events of one request on their way to its
// target, in order. One drain task at a time waits in the main-thread queue; it delivers
// everything queued when it runs. Counts the body bytes waiting, so the worker can pause
// a transfer whose consumer is behind and resume it once the consumer catches up.
class TransferChannel : public std::enable_shared_from_this<TransferChannel> {
 public:
  TransferChannel(MainThreadQueue& mainThread, std::weak_ptr<TransferTarget> target,
                  uint64_t maxQueuedBytes);

  // Worker (the wakeup is set before the first event).
  void SetWakeup(std::shared_ptr<WorkerWakeup> wakeup);
  void Send(TransferEvent event);
  // When the body bytes waiting reach the mark: notes the transfer as paused (so the
  // main thread wakes the worker once it has taken them) and returns true.
  bool PauseIfFull();
  // Room again: notes the transfer as going on and returns true.
  bool ResumeIfRoom();

  // Any thread: body bytes sent and not yet taken by the main thread.
  uint64_t QueuedBytes() const;

 private:
  void Drain();  // main thread

  MainThreadQueue& mainThread_;
  const std::weak_ptr<TransferTarget> target_;
  const uint64_t maxQueuedBytes_;
  std::shared_ptr<WorkerWakeup> wakeup_;

  mutable std::mutex mutex_;
  std::deque<TransferEvent> events_;
  uint64_t queuedBytes_ = 0;
  bool drainPosted_ = false;
  bool paused_ = false;
};

}  // namespace engine::http::internal
