/*
 * Makes whole-body GET requests and owns the worker that runs them. Get sorts the URL by route,
 * submits a transfer and keeps a weak reference to the request; the destructor uses these
 * references to fail what is still running.
 */
#include "engine/http/HttpService.h"

#include <algorithm>

#include "engine/http/internal/HttpWorker.h"
#include "engine/http/internal/UrlRoute.h"

namespace engine::http {

HttpService::HttpService(MainThreadQueue& mainThread, HttpSettings settings,
                         HttpServiceOptions options)
    : mainThread_(mainThread),
      settings_(std::move(settings)),
      worker_(std::make_shared<internal::HttpWorker>(mainThread, std::move(options.clock),
                                                     options.maxConcurrentTransfers)) {}

HttpService::~HttpService() {
  // Runs before the worker is released, because Abort reaches it through a weak reference to
  // cancel the transfer.
  for (auto& weak : inFlight_) {
    if (auto request = weak.lock()) request->Abort("HTTP service stopped");
  }
  worker_.reset();
}

std::shared_ptr<WebRequest> HttpService::Get(std::string url) {
  return Get(std::move(url), settings_);
}

std::shared_ptr<WebRequest> HttpService::Get(std::string url, const HttpSettings& settings) {
  std::erase_if(inFlight_, [](const std::weak_ptr<WebRequest>& weak) {
    auto request = weak.lock();
    return !request || request->IsDone();
  });
  auto request = std::make_shared<WebRequest>(WebRequest::Key{}, url, worker_);
  internal::UrlRoute route = internal::RouteUrl(url);
  // The request comes back already done with the route's error, and nothing is submitted.
  if (route.kind == internal::UrlRoute::Kind::Refused) {
    request->Fail(std::move(route.error));
    return request;
  }
  internal::TransferSpec spec;
  spec.url = std::move(url);
  // A local file carries its path and no channel; a network transfer gets one, with the queue
  // limit from this request's settings.
  if (route.kind == internal::UrlRoute::Kind::LocalFile) {
    spec.localFile = std::move(route.file);
  } else {
    spec.channel =
        std::make_shared<internal::TransferChannel>(mainThread_, request, settings.maxQueuedBytes);
  }
  spec.settings = settings;
  spec.target = request;
  request->transferId_ = worker_->Submit(std::move(spec));
  inFlight_.push_back(request);
  return request;
}

}  // namespace engine::http
