#include "core/internal/ReportPost.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/http/HttpService.h"
#include "engine/http/StreamRequest.h"

namespace Norvane::internal {

namespace {
engine::http::HttpSettings SettingsFor(const engine::http::HttpService& http,
                                       ReportPost::Timeouts timeouts) {
  engine::http::HttpSettings settings = http.settings();
  settings.connectTimeout = timeouts.connect;
  settings.attemptTimeout = timeouts.total;
  // A report is sent once: a failed one is dropped, not repeated.
  settings.retry.retries = 0;
  return settings;
}
}  // namespace

ReportPost::ReportPost(Key, engine::http::HttpService& http, engine::MainThreadQueue& mainThread,
                       Timeouts timeouts, Done done)
    : mainThread_(mainThread), client_(http, SettingsFor(http, timeouts)), done_(std::move(done)) {}

ReportPost::~ReportPost() = default;

std::shared_ptr<ReportPost> ReportPost::Start(engine::http::HttpService& http,
                                              engine::MainThreadQueue& mainThread, std::string url,
                                              std::string body, Timeouts timeouts, Done done) {
  auto post = std::make_shared<ReportPost>(Key{}, http, mainThread, timeouts, std::move(done));
  post->request_ = post->client_.Post(std::move(url), std::move(body), kContentType);
  post->WatchNextFrame();
  return post;
}

void ReportPost::WatchNextFrame() {
  mainThread_.Post([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->Watch();
  });
}

void ReportPost::Watch() {
  if (!done_) return;
  if (request_->headersReceived()) {
    Finish(request_->status());
  } else if (request_->finished()) {
    Finish(std::nullopt);
  } else {
    WatchNextFrame();
  }
}

void ReportPost::Finish(std::optional<long> status) {
  Done done = std::move(done_);
  done_ = nullptr;
  // The answer's body is not wanted.
  if (!request_->finished()) request_->Cancel();
  done(status);
}

}  // namespace Norvane::internal
