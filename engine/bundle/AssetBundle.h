#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/bundle/AssetType.h"
#include "engine/core/Object.h"

namespace engine {

class AssetBundle;
class AssetBundleCreateRequest;
class AssetBundleRequest;
class Engine;

// The result of opening a bundle: the bundle, or null and the reason.
struct BundleOpenResult {
  std::shared_ptr<AssetBundle> bundle;
  std::string error;
  explicit operator bool() const { return bundle != nullptr; }
};

// Shared (std::shared_ptr): an open asset bundle (file format: BundleFormat.h). Opening checks
// the archive's directory and decodes every asset but the bytes of text assets, which are read
// and checked when first asked for (see TextAsset); a bad file fails with a reason and leaves
// nothing behind. Lookups compare asset names exactly.
// Main thread only.
class AssetBundle : public Object {
 public:
  // One asset of the bundle: the asset, its sub-assets in slice order, the other bundles it
  // names.
  struct Entry {
    std::shared_ptr<Object> asset;
    std::vector<std::shared_ptr<Object>> subAssets;
    std::vector<std::string> references;
  };

  AssetBundle(std::string name, std::vector<Entry> entries);

  // Opens the bundle that starts `offset` bytes into the file (1 past a filler byte). The file
  // is a path or a package address ("jar:file://…!/assets/…", see engine/io/PackageAddress).
  static BundleOpenResult LoadFromFile(const std::filesystem::path& file, uint64_t offset = 0);
  // Opens a bundle held in memory, from its first byte.
  static BundleOpenResult LoadFromMemory(std::string_view bytes, std::string name = "memory");
  // Opens the file now and hands the result over in a later frame (see AssetBundleCreateRequest).
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(
      Engine& engine, const std::filesystem::path& file, uint64_t offset = 0);

  bool Contains(std::string_view name) const;
  // Names in index order.
  std::vector<std::string> GetAllAssetNames() const;

  // The asset of that name when it matches `type`, else its first sub-asset that does (a
  // sliced texture asked for a Sprite gives its first slice); null when there is none or the
  // bundle was unloaded.
  std::shared_ptr<Object> LoadAsset(std::string_view name, AssetType type) const;
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view name) const {
    return std::static_pointer_cast<T>(LoadAsset(name, AssetType::Of<T>()));
  }
  // The asset of that name (when it matches) followed by its sub-assets that match, in slice
  // order: for a sliced texture and Sprite, its sprites. Empty when there is no such asset.
  std::vector<std::shared_ptr<Object>> LoadAssetWithSubAssets(std::string_view name,
                                                              AssetType type) const;
  // As LoadAsset, handed over in a later frame (see AssetBundleRequest).
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(Engine& engine, std::string_view name,
                                                     AssetType type) const;
  // The other bundles the asset names; empty for an unknown name.
  std::vector<std::string> GetAssetReferences(std::string_view name) const;

  // Unloads the bundle: it holds no assets from here on and reads as destroyed. With
  // `unloadAllLoadedObjects` every asset from it is marked destroyed too, so Refs to them read
  // empty; without, assets already taken stay usable by their holders.
  void Unload(bool unloadAllLoadedObjects);

 private:
  const Entry* Find(std::string_view name) const;

  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> byName_;
};

}  // namespace engine
