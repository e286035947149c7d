#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/http/HttpClock.h"
#include "engine/http/internal/TransferSpec.h"

namespace engine {
class MainThreadQueue;
}

namespace engine::http::internal {

class Hop;
struct HopEnd;

// The one HTTP worker thread: drives libcurl's multi interface and reads local files.
// At most `maxActive` transfers run at once; the others wait their turn in order. Follows
// redirects, retries transient failures after their back-off, and applies the time-outs
// that libcurl does not, on `clock`. Its only way out is the main-thread queue; it never
// dereferences a target.
class HttpWorker {
 public:
  HttpWorker(MainThreadQueue& mainThread, std::shared_ptr<const HttpClock> clock, int maxActive);
  ~HttpWorker();  // stops the thread; transfers in flight end without a report
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  // Thread-safe. Returns the transfer's id.
  uint64_t Submit(TransferSpec spec);
  // Thread-safe. Ends a transfer without a report; unknown ids are ignored.
  void Cancel(uint64_t id);
  // Thread-safe. The verdict on the body of a verified stream: accepted, it is over;
  // rejected, the attempt failed with `reason` (and may be retried).
  void Accept(uint64_t id);
  void Reject(uint64_t id, std::string reason);

 private:
  struct Job;
  struct Command {
    enum class Kind { Start, Cancel, Accept, Reject };
    Kind kind = Kind::Start;
    uint64_t id = 0;
    std::optional<TransferSpec> start;
    std::string reason;
  };

  void Push(Command command);
  void Run();
  void Execute(Command& command);
  void StartQueued();
  void StartHop(Job& job);
  void ResumePaused();
  void CheckTimes();
  void ReapFinished();
  // Takes the hop out of libcurl; returns how it ended.
  void EndHop(Job& job, HopEnd end);
  void FollowRedirect(Job& job, const HopEnd& end);
  void FailAttempt(Job& job, std::string error, bool transient);
  void Finish(Job& job, TransferEvent event);
  void DetachHop(Job& job);
  void Drop(uint64_t id);
  void ServeLocalFile(const TransferSpec& spec);

  MainThreadQueue& mainThread_;
  const std::shared_ptr<const HttpClock> clock_;
  const int maxActive_;
  CURLM* multi_ = nullptr;
  std::shared_ptr<WorkerWakeup> wakeup_;

  std::mutex mutex_;
  std::vector<Command> commands_;
  uint64_t nextId_ = 1;
  bool stopping_ = false;

  // Worker thread only.
  std::unordered_map<uint64_t, std::unique_ptr<Job>> jobs_;
  std::deque<uint64_t> queued_;  // waiting for a free slot, in order
  std::vector<Job*> active_;     // with a hop in libcurl
  std::chrono::steady_clock::time_point lastTimeCheck_{};

  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace engine::http::internal
