#pragma once

#include <memory>

#include "engine/bundle/NextFrameOperation.h"
#include "engine/core/Object.h"

namespace engine {

class Engine;

// Shared: an asynchronous asset load from an open bundle. The asset is looked up when the
// request starts and handed over in a later frame.
class AssetBundleRequest : public NextFrameOperation {
 public:
  static std::shared_ptr<AssetBundleRequest> Start(Engine& engine, std::shared_ptr<Object> asset);

  // The asset once done; null before, when the bundle had no such asset, or when the asset
  // has been destroyed since (its bundle was unloaded thoroughly).
  std::shared_ptr<Object> asset() const;
  // Completes the request now and returns the asset as asset() would.
  std::shared_ptr<Object> CompleteNow();

  explicit AssetBundleRequest(std::shared_ptr<Object> asset) : asset_(std::move(asset)) {}

 private:
  std::shared_ptr<Object> asset_;
};

}  // namespace engine
