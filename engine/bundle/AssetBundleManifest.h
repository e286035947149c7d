#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Shared asset: the manifest of a build, the one asset of the manifest bundle. For every
// bundle it keeps the complete dependency list (direct and indirect) in the order the build
// gave it. It does not check the lists for cycles; the bundle manager does.
class AssetBundleManifest : public Object {
 public:
  struct BundleDependencies {
    std::string bundle;
    std::vector<std::string> dependencies;
  };

  AssetBundleManifest(std::string name, std::vector<BundleDependencies> bundles,
                      std::vector<std::string> withVariant);

  // The dependency list of a full bundle name; empty for a name the manifest does not know.
  std::vector<std::string> GetAllDependencies(std::string_view fullName) const;
  // Every bundle of the build, in build order.
  std::vector<std::string> GetAllAssetBundles() const;
  std::vector<std::string> GetAllAssetBundlesWithVariant() const { return withVariant_; }

 private:
  std::vector<BundleDependencies> bundles_;
  std::unordered_map<std::string, size_t> byName_;
  std::vector<std::string> withVariant_;
};

}  // namespace engine
