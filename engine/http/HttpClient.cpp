/*
 * Starts streaming GETs and POSTs on the service's worker and can cancel them together. Each Get
 * and Post ends in Send, which makes the request object, fails it at once when the worker is gone
 * or the URL is not a network one, and submits the rest as a TransferSpec. Submitted requests are
 * remembered weakly, so the caller decides how long one lives while CancelAll can still reach it.
 */
#include "engine/http/HttpClient.h"

#include <algorithm>

#include "engine/http/HttpService.h"
#include "engine/http/internal/HttpWorker.h"
#include "engine/http/internal/UrlRoute.h"

namespace engine::http {

HttpClient::HttpClient(HttpService& service) : HttpClient(service, service.settings()) {}

// The worker is held weakly, so a client does not keep it running; once it is gone, Send returns
// before it touches mainThread_.
HttpClient::HttpClient(HttpService& service, HttpSettings settings)
    : mainThread_(service.mainThread()),
      worker_(service.worker()),
      settings_(std::move(settings)) {}

HttpClient::~HttpClient() { CancelAll(); }

void HttpClient::CancelAll() {
  // Cancelling destroys handlers, and what they captured may call back into this client, so the
  // loop runs over a list of its own.
  auto requests = std::move(inFlight_);
  inFlight_.clear();
  for (auto& weak : requests) {
    if (auto request = weak.lock()) request->Cancel();
  }
}

std::shared_ptr<StreamRequest> HttpClient::Get(std::string url, StreamHandlers handlers) {
  return Send(std::move(url), false, {}, {}, std::move(handlers), settings_);
}

std::shared_ptr<StreamRequest> HttpClient::Get(std::string url, StreamHandlers handlers,
                                               const HttpSettings& settings) {
  return Send(std::move(url), false, {}, {}, std::move(handlers), settings);
}

std::shared_ptr<StreamRequest> HttpClient::Post(std::string url, std::string body,
                                                std::string contentType, StreamHandlers handlers) {
  return Post(std::move(url), std::move(body), std::move(contentType), std::move(handlers),
              settings_);
}

std::shared_ptr<StreamRequest> HttpClient::Post(std::string url, std::string body,
                                                std::string contentType, StreamHandlers handlers,
                                                const HttpSettings& settings) {
  return Send(std::move(url), true, std::move(body), std::move(contentType), std::move(handlers),
              settings);
}

std::shared_ptr<StreamRequest> HttpClient::Send(std::string url, bool post, std::string body,
                                                std::string contentType, StreamHandlers handlers,
                                                const HttpSettings& settings) {
  // Tests finished() and not IsDone(): a stream is done at its headers, and dropping it then would
  // put its body out of CancelAll's reach.
  std::erase_if(inFlight_, [](const std::weak_ptr<StreamRequest>& weak) {
    auto request = weak.lock();
    return !request || request->finished();
  });
  // Read before the handlers are moved into the request below.
  const bool restartable = static_cast<bool>(handlers.onRetry);
  const bool verified = static_cast<bool>(handlers.onVerify);
  std::shared_ptr<BodyObserver> observer = handlers.observer;
  auto request =
      std::make_shared<StreamRequest>(StreamRequest::Key{}, std::move(handlers), worker_);
  auto worker = worker_.lock();
  if (!worker) {
    // Fail only records the error and calls no handler, so the caller must check finished() on the
    // request it gets back.
    request->Fail("HTTP service stopped");
    return request;
  }
  if (internal::RouteUrl(url).kind != internal::UrlRoute::Kind::Network) {
    request->Fail("the streaming client only fetches http and https URLs: " + url);
    return request;
  }
  internal::TransferSpec spec;
  spec.mode = internal::TransferSpec::Mode::Stream;
  spec.url = std::move(url);
  spec.post = post;
  spec.body = std::move(body);
  spec.contentType = std::move(contentType);
  spec.settings = settings;
  spec.target = request;
  spec.restartable = restartable;
  spec.verified = verified;
  spec.observer = std::move(observer);
  spec.channel =
      std::make_shared<internal::TransferChannel>(mainThread_, request, settings.maxQueuedBytes);
  request->channel_ = spec.channel;
  // Results are posted to the main thread, so with Send running there, none is delivered before
  // the id is stored.
  request->transferId_ = worker->Submit(std::move(spec));
  inFlight_.push_back(request);
  return request;
}

}  // namespace engine::http
