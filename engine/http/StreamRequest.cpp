#include "engine/http/StreamRequest.h"

#include "engine/http/internal/HttpWorker.h"

namespace engine::http {

StreamRequest::StreamRequest(Key, StreamHandlers handlers,
                             std::weak_ptr<internal::HttpWorker> worker)
    : handlers_(std::move(handlers)), worker_(std::move(worker)) {}

StreamRequest::~StreamRequest() {
  if (finished_ || transferId_ == 0) return;
  if (auto worker = worker_.lock()) worker->Cancel(transferId_);
}

void StreamRequest::Cancel() { Abort("request cancelled"); }

void StreamRequest::Abort(const std::string& reason) {
  if (finished_) return;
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
      if (headersReceived_) break;
      headersReceived_ = true;
      status_ = event.status;
      if (event.contentLength >= 0) contentLength_ = static_cast<uint64_t>(event.contentLength);
      if (handlers_.onHeaders) handlers_.onHeaders(*this);
      break;
    case Kind::Chunk:
      bytesReceived_ += event.bytes.size();
      if (handlers_.onChunk) handlers_.onChunk(*this, event.bytes);
      break;
    case Kind::Finished:
      if (!headersReceived_) status_ = event.status;
      finished_ = true;
      succeeded_ = event.transportOk;
      error_ = std::move(event.error);
      if (handlers_.onFinished) handlers_.onFinished(*this);
      break;
  }
  delivering_ = false;
  if (finished_) handlers_ = {};
}

}  // namespace engine::http
