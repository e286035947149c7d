#pragma once

#include <cstdint>
#include <memory>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleCreateRequest.h"

namespace Norvane {

// A loaded (or loading) bundle with its reference count (plain record).
class AssetBundleInfo {
 public:
  AssetBundleInfo() = default;
  explicit AssetBundleInfo(std::shared_ptr<engine::AssetBundle> bundle)
      : m_AssetBundle(std::move(bundle)) {}

  std::shared_ptr<engine::AssetBundle> m_AssetBundle;
  int32_t m_ReferencedCount = 0;
  bool isDownloading = false;
  std::shared_ptr<engine::AssetBundleCreateRequest> createRequest;
};

}  // namespace Norvane
