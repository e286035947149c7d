#include "engine/http/HttpService.h"

#include <algorithm>

#include "engine/http/internal/HttpWorker.h"
#include "engine/http/internal/UrlRoute.h"

namespace engine::http {

HttpService::HttpService(MainThreadQueue& mainThread, HttpSettings settings)
    : settings_(settings), worker_(std::make_shared<internal::HttpWorker>(mainThread)) {}

HttpService::~HttpService() {
  for (auto& weak : inFlight_) {
    if (auto request = weak.lock()) request->Abort("HTTP service stopped");
  }
  worker_.reset();
}

std::shared_ptr<WebRequest> HttpService::Get(std::string url) {
  std::erase_if(inFlight_, [](const std::weak_ptr<WebRequest>& weak) {
    auto request = weak.lock();
    return !request || request->IsDone();
  });
  auto request = std::make_shared<WebRequest>(WebRequest::Key{}, url, worker_);
  internal::UrlRoute route = internal::RouteUrl(url);
  if (route.kind == internal::UrlRoute::Kind::Refused) {
    request->Fail(std::move(route.error));
    return request;
  }
  internal::TransferSpec spec;
  spec.url = std::move(url);
  if (route.kind == internal::UrlRoute::Kind::LocalFile) spec.localFile = std::move(route.file);
  spec.settings = settings_;
  spec.target = request;
  request->transferId_ = worker_->Submit(std::move(spec));
  inFlight_.push_back(request);
  return request;
}

}  // namespace engine::http
