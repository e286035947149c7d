/*
 * Opens a bundle at once but withholds the result until a later frame, or until CompleteNow is
 * called.
 */
#include "engine/bundle/AssetBundleCreateRequest.h"

namespace engine {

std::shared_ptr<AssetBundleCreateRequest> AssetBundleCreateRequest::Start(
    Engine& engine, const std::filesystem::path& file, uint64_t offset) {
  auto request =
      std::make_shared<AssetBundleCreateRequest>(AssetBundle::LoadFromFile(file, offset));
  HandOverNextFrame(engine, request);
  return request;
}

const std::string& AssetBundleCreateRequest::error() const {
  // Gives the returned reference a lasting empty string while the request is still running.
  static const std::string none;
  return IsDone() ? result_.error : none;
}

std::shared_ptr<AssetBundle> AssetBundleCreateRequest::CompleteNow() {
  MarkDone();
  return result_.bundle;
}

}  // namespace engine
