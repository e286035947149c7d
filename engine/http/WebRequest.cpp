/*
 * Holds one whole-body GET and settles it from a single Finished event. Until then Deliver only
 * notes the attempt number of a retry; Abort can settle the request sooner, after which later
 * events are ignored.
 */
#include "engine/http/WebRequest.h"

#include "engine/http/internal/HttpWorker.h"
#include "engine/io/TextFile.h"

namespace engine::http {

WebRequest::WebRequest(Key, std::string url, std::weak_ptr<internal::HttpWorker> worker)
    : url_(std::move(url)), worker_(std::move(worker)) {}

WebRequest::~WebRequest() {
  if (done_ || transferId_ == 0) return;
  if (auto worker = worker_.lock()) worker->Cancel(transferId_);
}

// Decodes anew on each call, so keep the result if it is needed repeatedly.
std::string WebRequest::text() const { return io::DecodeText(bytes_); }

void WebRequest::Cancel() { Abort("request cancelled"); }

void WebRequest::Abort(const std::string& reason) {
  if (done_) return;
  Fail(reason);
  if (transferId_ == 0) return;
  if (auto worker = worker_.lock()) worker->Cancel(transferId_);
}

void WebRequest::Fail(std::string error) {
  done_ = true;
  succeeded_ = false;
  error_ = std::move(error);
}

void WebRequest::Deliver(internal::TransferEvent event) {
  if (done_) return;
  if (event.kind == internal::TransferEvent::Kind::Retry) attempts_ = event.attempt;
  if (event.kind != internal::TransferEvent::Kind::Finished) return;
  responseCode_ = event.status;
  // Stored before the status is judged, so the body of an error status can still be read.
  bytes_ = std::move(event.bytes);
  if (!event.transportOk) {
    Fail(std::move(event.error));
    return;
  }
  // Status 0 without a transport error means a local file, which skips the range check. Over HTTP,
  // 204 passes and 304 fails.
  const bool local = event.status == 0;
  if (!local && (event.status < 200 || event.status > 299)) {
    Fail(event.statusLine.empty() ? "HTTP status " + std::to_string(event.status)
                                  : std::move(event.statusLine));
    return;
  }
  done_ = true;
  succeeded_ = true;
}

}  // namespace engine::http
