#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/http/BodyObserver.h"
#include "engine/http/internal/TransferTarget.h"
#include "engine/routine/Routine.h"

namespace engine::http {

namespace internal {
class HttpWorker;
class TransferChannel;
}  // namespace internal

class StreamRequest;

// Called on the main thread, in this order: headers once, every chunk of the body in
// order (at most kStreamChunkBytes each), then finished once. None runs after Cancel.
// With retries, an attempt that fails after its headers were shown is retried only when
// onRetry is set; then onRetry runs, and the headers and chunks start again.
struct StreamHandlers {
  std::function<void(StreamRequest&)> onHeaders;
  std::function<void(StreamRequest&, std::string_view chunk)> onChunk;
  std::function<void(StreamRequest&)> onFinished;
  // The attempt failed for `reason`; another follows after a back-off. What this attempt
  // delivered is void (bytesReceived starts again from 0). Also runs when nothing of it
  // was shown, so a caller's own stall watch can wait.
  std::function<void(StreamRequest&, const std::string& reason)> onRetry;
  // The body of a 2xx answer arrived whole. Returns "" to accept it, or why it is wrong:
  // the attempt then fails as a transient failure (retried like a body cut short). Other
  // statuses finish without it, for the caller to judge.
  std::function<std::string(StreamRequest&)> onVerify;
  // Fed the body on the worker thread as it arrives (see BodyObserver); optional.
  std::shared_ptr<BodyObserver> observer;
};

// Shared: one request of the streaming client (HttpClient). As an operation it is done
// once the response headers have arrived (or it failed before them); the body follows in
// chunks. Reads are main-thread. Releasing the last reference cancels the transfer.
class StreamRequest final : public AsyncOperation, public internal::TransferTarget {
  struct Key {
    explicit Key() = default;
  };

 public:
  StreamRequest(Key, StreamHandlers handlers, std::weak_ptr<internal::HttpWorker> worker);
  ~StreamRequest() override;
  StreamRequest(const StreamRequest&) = delete;
  StreamRequest& operator=(const StreamRequest&) = delete;

  bool IsDone() const override { return headersReceived_ || finished_; }
  bool headersReceived() const { return headersReceived_; }
  // The final HTTP status (redirects followed); 0 until the headers arrive. Whether it
  // is acceptable is the caller's decision.
  long status() const { return status_; }
  // The announced body length, if any.
  std::optional<uint64_t> contentLength() const { return contentLength_; }
  // Body bytes of the current attempt delivered so far.
  uint64_t bytesReceived() const { return bytesReceived_; }
  // 1 for the first attempt.
  int attempt() const { return attempt_; }
  // Body bytes that arrived and wait in the main-thread queue.
  uint64_t queuedBytes() const;
  // The body has ended: read to its end, failed, or cancelled.
  bool finished() const { return finished_; }
  // The body was read to its end without a transfer error (and accepted by onVerify).
  bool succeeded() const { return succeeded_; }
  const std::string& error() const { return error_; }

  // Ends the request now as failed; no handler runs afterwards.
  void Cancel();

  // internal::TransferTarget, main thread.
  void Deliver(internal::TransferEvent event) override;
  void Abort(const std::string& reason) override;
  bool IsFinished() const override { return finished_; }

 private:
  friend class HttpClient;

  void Fail(std::string error);
  void ReleaseHandlersUnlessDelivering();
  void Verify();

  StreamHandlers handlers_;
  std::weak_ptr<internal::HttpWorker> worker_;
  std::shared_ptr<internal::TransferChannel> channel_;
  uint64_t transferId_ = 0;  // 0: nothing on the worker
  bool headersReceived_ = false;
  bool finished_ = false;
  bool succeeded_ = false;
  bool delivering_ = false;
  long status_ = 0;
  std::optional<uint64_t> contentLength_;
  uint64_t bytesReceived_ = 0;
  int attempt_ = 1;
  std::string error_;
};

}  // namespace engine::http
