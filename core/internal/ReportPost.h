#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/http/HttpClient.h"

namespace engine {
class MainThreadQueue;
}

namespace Norvane::internal {

// The one place where error reports meet engine/http: one POST of a report body, with a
// connect and a total time-out, whose outcome comes back on the main thread. The answer's
// body is never read: the post ends at the response's status line and headers.
class ReportPost {
  struct Key {
    explicit Key() = default;
  };

 public:
  struct Timeouts {
    std::chrono::milliseconds connect;
    std::chrono::milliseconds total;
  };
  // The response's status, or nothing when no answer came (no connection, a transfer
  // error, the total time-out).
  using Done = std::function<void(std::optional<long> status)>;

  // Starts the POST of `body` as UTF-8 text. `done` runs once, on the main thread, in a
  // later drain of the engine's main-thread queue, and never once the post is dropped.
  // Throws when no HTTP client can be made.
  static std::shared_ptr<ReportPost> Start(engine::http::HttpService& http,
                                           engine::MainThreadQueue& mainThread, std::string url,
                                           std::string body, Timeouts timeouts, Done done);

  ReportPost(Key, engine::http::HttpService& http, Timeouts timeouts, Done done);
  ~ReportPost();  // cancels the request
  ReportPost(const ReportPost&) = delete;
  ReportPost& operator=(const ReportPost&) = delete;

  static constexpr const char* kContentType = "text/plain; charset=utf-8";

 private:
  // Runs `done` at the first outcome (the headers, or the end without them).
  void Finish(std::optional<long> status);

  engine::http::HttpClient client_;
  std::shared_ptr<engine::http::StreamRequest> request_;
  Done done_;
};

}  // namespace Norvane::internal
