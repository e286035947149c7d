/*
 * Keeps an asset that was already looked up and gives it out only once the main-thread queue or
 * CompleteNow has marked the request done.
 */
#include "engine/bundle/AssetBundleRequest.h"

namespace engine {

std::shared_ptr<AssetBundleRequest> AssetBundleRequest::Start(Engine& engine,
                                                              std::shared_ptr<Object> asset) {
  auto request = std::make_shared<AssetBundleRequest>(std::move(asset));
  HandOverNextFrame(engine, request);
  return request;
}

std::shared_ptr<Object> AssetBundleRequest::asset() const {
  if (!IsDone() || asset_ == nullptr || asset_->IsDestroyed()) return nullptr;
  return asset_;
}

std::shared_ptr<Object> AssetBundleRequest::CompleteNow() {
  // The task queued by Start may still run later; it only sets the same flag again.
  MarkDone();
  return asset();
}

}  // namespace engine
