#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/http/internal/TransferTarget.h"
#include "engine/routine/Routine.h"

namespace engine::http {

namespace internal {
class HttpWorker;
}

// Shared: a GET whose whole body arrives at once, made by HttpService::Get. Routines
// wait for it with `co_await engine::WaitOperation{request}`. All reads are main-thread.
// Releasing the last reference cancels the transfer; its completion is then dropped.
class WebRequest final : public AsyncOperation, public internal::TransferTarget {
  struct Key {
    explicit Key() = default;
  };

 public:
  WebRequest(Key, std::string url, std::weak_ptr<internal::HttpWorker> worker);
  ~WebRequest() override;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return url_; }
  bool IsDone() const override { return done_; }
  // Done, the bytes all arrived, and (for http and https) the status is 2xx.
  bool succeeded() const { return succeeded_; }
  // The HTTP status; 0 for local files and for requests that got no answer.
  long responseCode() const { return responseCode_; }
  // Why it failed: the transfer's error, the status line of an error status, or the
  // local file's problem. Empty when it succeeded.
  const std::string& error() const { return error_; }
  // The body as received (also the body of an error status); empty when it failed.
  const std::string& bytes() const { return bytes_; }
  // The body decoded as text (byte-order mark honoured).
  std::string text() const;
  // Attempts made so far (retries of transient failures included).
  int attempts() const { return attempts_; }

  // Ends the request now as failed; nothing it would still have reported arrives.
  void Cancel();

  // internal::TransferTarget, main thread.
  void Deliver(internal::TransferEvent event) override;
  void Abort(const std::string& reason) override;
  bool IsFinished() const override { return done_; }

 private:
  friend class HttpService;

  void Fail(std::string error);

  std::string url_;
  std::weak_ptr<internal::HttpWorker> worker_;
  uint64_t transferId_ = 0;  // 0: nothing on the worker
  bool done_ = false;
  bool succeeded_ = false;
  long responseCode_ = 0;
  int attempts_ = 1;
  std::string error_;
  std::string bytes_;
};

}  // namespace engine::http
