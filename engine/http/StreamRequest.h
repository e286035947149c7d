#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/http/internal/TransferTarget.h"
#include "engine/routine/Routine.h"

namespace engine::http {

namespace internal {
class HttpWorker;
}

class StreamRequest;

// Called on the main thread, in this order: headers once, every chunk of the body in
// order (at most kStreamChunkBytes each), then finished once. None runs after Cancel.
struct StreamHandlers {
  std::function<void(StreamRequest&)> onHeaders;
  std::function<void(StreamRequest&, std::string_view chunk)> onChunk;
  std::function<void(StreamRequest&)> onFinished;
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
  uint64_t bytesReceived() const { return bytesReceived_; }
  // The body has ended: read to its end, failed, or cancelled.
  bool finished() const { return finished_; }
  // The body was read to its end without a transfer error.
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

  StreamHandlers handlers_;
  std::weak_ptr<internal::HttpWorker> worker_;
  uint64_t transferId_ = 0;  // 0: nothing on the worker
  bool headersReceived_ = false;
  bool finished_ = false;
  bool succeeded_ = false;
  bool delivering_ = false;
  long status_ = 0;
  std::optional<uint64_t> contentLength_;
  uint64_t bytesReceived_ = 0;
  std::string error_;
};

}  // namespace engine::http
