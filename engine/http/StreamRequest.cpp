/*
 * Carries one stream to its end on the main thread. Deliver turns the worker's events into state
 * and handler calls, Verify settles a body that has ended, and Abort ends the request early.
 * finished_ governs them: once it is set, later events are ignored and another Abort does nothing.
 */
#include "engine/http/StreamRequest.h"

#include "engine/http/HttpSettings.h"
#include "engine/http/internal/HttpWorker.h"
#include "engine/http/internal/TransferChannel.h"

namespace engine::http {

StreamRequest::StreamRequest(Key, StreamHandlers handlers,
                             std::weak_ptr<internal::HttpWorker> worker)
    : handlers_(std::move(handlers)), worker_(std::move(worker)) {}

StreamRequest::~StreamRequest() {
  if (finished_ || transferId_ == 0) return;
  if (auto worker = worker_.lock()) worker->Cancel(transferId_);
}

uint64_t StreamRequest::queuedBytes() const { return channel_ ? channel_->QueuedBytes() : 0; }

void StreamRequest::Cancel() { Abort("request cancelled"); }

void StreamRequest::Abort(const std::string& reason) {
  if (finished_) return;
  // Comes first: releasing the handlers may run code that cancels again, which must find the
  // request finished.
  Fail(reason);
  ReleaseHandlersUnlessDelivering();
  if (transferId_ == 0) return;
  if (auto worker = worker_.lock()) worker->Cancel(transferId_);
}

void StreamRequest::Fail(std::string error) {
  finished_ = true;
  succeeded_ = false;
  error_ = std::move(error);
}

// Handlers may hold the request itself; dropping them once it is over breaks that cycle.
// A handler that cancels its own request is still running, so it is dropped afterwards.
void StreamRequest::ReleaseHandlersUnlessDelivering() {
  if (!delivering_) handlers_ = {};
}

void StreamRequest::Deliver(internal::TransferEvent event) {
  using Kind = internal::TransferEvent::Kind;
  if (finished_) return;
  delivering_ = true;
  switch (event.kind) {
    case Kind::Headers:
      headersReceived_ = true;
      status_ = event.status;
      // Clears the length an earlier attempt announced; a negative value in the event leaves it
      // empty.
      contentLength_.reset();
      if (event.contentLength >= 0) contentLength_ = static_cast<uint64_t>(event.contentLength);
      if (handlers_.onHeaders) handlers_.onHeaders(*this);
      break;
    case Kind::Chunk:
      // An event of 20000 bytes is shown as 8192, 8192 and 3616. finished_ is tested before each
      // piece because onChunk may cancel.
      for (size_t offset = 0; offset < event.bytes.size() && !finished_;
           offset += kStreamChunkBytes) {
        const std::string_view chunk =
            std::string_view(event.bytes).substr(offset, kStreamChunkBytes);
        bytesReceived_ += chunk.size();
        if (handlers_.onChunk) handlers_.onChunk(*this, chunk);
      }
      break;
    case Kind::Retry:
      // headersReceived_ stays set, so IsDone() does not turn back to false between attempts.
      attempt_ = event.attempt;
      bytesReceived_ = 0;
      if (handlers_.onRetry) handlers_.onRetry(*this, event.error);
      break;
    case Kind::BodyEnd:
      Verify();
      break;
    case Kind::Finished:
      if (!headersReceived_) status_ = event.status;
      finished_ = true;
      // The status plays no part: a 404 with transportOk set still counts as succeeded.
      succeeded_ = event.transportOk;
      error_ = std::move(event.error);
      if (handlers_.onFinished) handlers_.onFinished(*this);
      break;
  }
  delivering_ = false;
  if (finished_) handlers_ = {};
}

void StreamRequest::Verify() {
  std::string rejected = handlers_.onVerify ? handlers_.onVerify(*this) : std::string();
  if (finished_) return;  // cancelled from inside
  if (!rejected.empty()) {
    // The worker decides whether another attempt follows.
    if (auto worker = worker_.lock()) {
      // The request stays unfinished here; a later Retry or Finished event carries it on.
      worker->Reject(transferId_, std::move(rejected));
      return;
    }
    // With the worker gone no retry can follow, so the request ends here and onFinished runs
    // below.
    Fail(std::move(rejected));
  } else {
    if (auto worker = worker_.lock()) worker->Accept(transferId_);
    finished_ = true;
    succeeded_ = true;
  }
  if (handlers_.onFinished) handlers_.onFinished(*this);
}

}  // namespace engine::http
