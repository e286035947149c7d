#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/NextFrameOperation.h"

namespace engine {

// Shared: an asynchronous bundle open. The file is read when the request starts; the result
// is handed over in a later frame, so routines waiting on it resume then. CompleteNow takes
// it at once (a synchronous load of a bundle whose open is still running).
class AssetBundleCreateRequest : public NextFrameOperation {
 public:
  static std::shared_ptr<AssetBundleCreateRequest> Start(Engine& engine,
                                                         const std::filesystem::path& file,
                                                         uint64_t offset);

  // The bundle once done; null before, and for good when the open failed.
  std::shared_ptr<AssetBundle> assetBundle() const { return IsDone() ? result_.bundle : nullptr; }
  // Why the open failed (empty while running or on success).
  const std::string& error() const;
  // Completes the request now and returns the bundle (null when the open failed).
  std::shared_ptr<AssetBundle> CompleteNow();

  explicit AssetBundleCreateRequest(BundleOpenResult result) : result_(std::move(result)) {}

 private:
  BundleOpenResult result_;
};

}  // namespace engine
