#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class AssetBundleManifest;
}

namespace Norvane::internal {

// The dependency lists of a manifest, checked once when it is read. The manifest is
// untrusted: a list that names its own bundle, a bundle the manifest does not build, an
// unsafe path or the manifest bundle itself is refused, and so is every list on a cycle.
// A refused list reads as empty.
class ManifestDependencies {
 public:
  ManifestDependencies() = default;
  // One text per refused list goes to `errors`.
  ManifestDependencies(const engine::AssetBundleManifest& manifest,
                       std::vector<std::string>& errors);

  // The checked list of a full name; empty when unknown or refused.
  const std::vector<std::string>& Get(std::string_view fullName) const;

 private:
  void DropCycles(std::vector<std::string>& errors);

  std::vector<std::string> names_;
  std::vector<std::vector<std::string>> lists_;
  std::unordered_map<std::string, size_t> byName_;
};

}  // namespace Norvane::internal
