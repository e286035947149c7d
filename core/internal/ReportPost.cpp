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

ReportPost::ReportPost(Key, engine::http::HttpService& http, Timeouts timeouts, Done done)
    : client_(http, SettingsFor(http, timeouts)), done_(std::move(done)) {}

ReportPost::~ReportPost() = default;

std::shared_ptr<ReportPost> ReportPost::Start(engine::http::HttpService& http,
                                              engine::MainThreadQueue& mainThread, std::string url,
                                              std::string body, Timeouts timeouts, Done done) {
  auto post = std::make_shared<ReportPost>(Key{}, http, timeouts, std::move(done));
  std::weak_ptr<ReportPost> weak = post;
  engine::http::StreamHandlers handlers;
  handlers.onHeaders = [weak](engine::http::StreamRequest& request) {
    if (auto self = weak.lock()) self->Finish(request.status());
  };
  handlers.onFinished = [weak](engine::http::StreamRequest&) {
    if (auto self = weak.lock()) self->Finish(std::nullopt);
  };
  post->request_ =
      post->client_.Post(std::move(url), std::move(body), kContentType, std::move(handlers));
  // A request the client refuses is over already and calls no handler.
  if (post->request_->finished())
    mainThread.Post([weak] {
      if (auto self = weak.lock()) self->Finish(std::nullopt);
    });
  return post;
}

void ReportPost::Finish(std::optional<long> status) {
  if (!done_) return;
  Done done = std::move(done_);
  done_ = nullptr;
  // The answer's body is not wanted.
  if (!request_->finished()) request_->Cancel();
  done(status);
}

}  // namespace Norvane::internal
