/*
 * Answers which bundles a bundle depends on, using a name index built once in the constructor.
 */
#include "engine/bundle/AssetBundleManifest.h"

namespace engine {

AssetBundleManifest::AssetBundleManifest(std::string name, std::vector<BundleDependencies> bundles,
                                         std::vector<std::string> withVariant)
    : Object(std::move(name)), bundles_(std::move(bundles)), withVariant_(std::move(withVariant)) {
  // For a bundle listed twice, emplace keeps the first position, so the first entry's dependencies
  // are the ones returned.
  for (size_t i = 0; i < bundles_.size(); ++i) byName_.emplace(bundles_[i].bundle, i);
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view fullName) const {
  auto it = byName_.find(std::string(fullName));
  if (it == byName_.end()) return {};
  // The list is returned as stored; dependencies of dependencies are not followed here.
  return bundles_[it->second].dependencies;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  names.reserve(bundles_.size());
  for (const auto& b : bundles_) names.push_back(b.bundle);
  return names;
}

}  // namespace engine
