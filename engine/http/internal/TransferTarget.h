#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace engine::http::internal {

// What the worker reports about one request. Built on the worker, read on the main thread.
// A request's events arrive in this order: for each attempt, Headers, Chunk..., then Retry
// (another attempt follows) or BodyEnd / Finished.
struct TransferEvent {
  enum class Kind { Headers, Chunk, Retry, BodyEnd, Finished };
  Kind kind = Kind::Finished;
  long status = 0;
  int64_t contentLength = -1;          // -1: not announced
  std::string statusLine;              // "HTTP/1.1 404 Not Found", made safe to show
  std::string bytes;                   // a chunk, or the whole body of a web request
  bool transportOk = false;            // Finished: the transfer ran to its end
  std::string error;                   // Finished: why it did not; Retry: why the attempt failed
  int attempt = 1;                     // Retry: the number of the attempt that follows
  std::chrono::milliseconds delay{0};  // Retry: the wait before it
};

// The main-thread side of a transfer. The worker only ever holds it weakly and
// never dereferences it: events reach it through the main-thread queue.
class TransferTarget {
 public:
  virtual ~TransferTarget() = default;
  virtual void Deliver(TransferEvent event) = 0;
  // Ends the transfer now without reporting anything; later events are dropped.
  virtual void Abort(const std::string& reason) = 0;
  virtual bool IsFinished() const = 0;
};

}  // namespace engine::http::internal
