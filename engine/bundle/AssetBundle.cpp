/*
 * Opens bundles from a file or from memory and looks up their assets by name. Both ways of opening
 * check the size, open the bytes as a zip and let ReadBundle build the bundle; failures come back
 * as a reason in BundleOpenResult. Lookups go through Find, which maps a name to a position in
 * entries_, so the two containers must change together.
 */
#include "engine/bundle/AssetBundle.h"

#include <fmt/format.h>

#include "engine/bundle/AssetBundleCreateRequest.h"
#include "engine/bundle/AssetBundleRequest.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/internal/BundleReader.h"
#include "engine/bundle/internal/ZipReader.h"
#include "engine/io/PackageAddress.h"

namespace engine {

AssetBundle::AssetBundle(std::string name, std::vector<Entry> entries) : Object(std::move(name)) {
  for (auto& e : entries) {
    // Null assets are dropped here, which lets the other methods use e.asset unchecked. Of assets
    // with the same name the first one stays.
    if (e.asset == nullptr || byName_.contains(e.asset->name())) continue;
    // The current size is the position the entry is about to take, so this must come before the
    // push_back.
    byName_.emplace(e.asset->name(), entries_.size());
    entries_.push_back(std::move(e));
  }
}

BundleOpenResult AssetBundle::LoadFromFile(const std::filesystem::path& file, uint64_t offset) {
  std::error_code ec;
  auto fail = [&](std::string reason) {
    return BundleOpenResult{nullptr, file.string() + ": " + reason};
  };
  // On Android the package root is an address into the application package.
  std::filesystem::path local = file;
  // Only the reading switches to the resolved local file; the messages built by `fail` and the
  // name given to ReadBundle still use the path the caller passed.
  if (io::IsPackageAddress(file.native())) {
    io::PackageFile packaged = io::ResolvePackageAddress(file.native());
    if (!packaged) return {nullptr, packaged.error};
    local = std::move(packaged.file);
  }
  // The error_code overloads turn file system errors into a reason instead of an exception.
  if (!std::filesystem::is_regular_file(local, ec)) return fail("no such file");
  uint64_t size = std::filesystem::file_size(local, ec);
  if (ec) return fail("cannot read the size: " + ec.message());
  // This must come before the subtractions below, which are unsigned: 10 bytes with offset 11
  // would wrap round to a huge size. A file of exactly `offset` bytes is refused too, since
  // nothing is left to read.
  if (size <= offset) return fail(fmt::format("{} bytes, nothing past offset {}", size, offset));
  if (size - offset > BundleFormat::kMaxFileSize)
    return fail(
        fmt::format("{} bytes, more than the limit {}", size - offset, BundleFormat::kMaxFileSize));

  std::string error;
  auto zip = internal::ZipReader::OpenFile(local, offset, size - offset, error);
  if (!zip) return fail(error);
  BundleOpenResult result = internal::ReadBundle(std::move(zip), file.generic_string());
  if (!result) return fail(result.error);
  return result;
}

BundleOpenResult AssetBundle::LoadFromMemory(std::string_view bytes, std::string name) {
  if (bytes.size() > BundleFormat::kMaxFileSize)
    return {nullptr, fmt::format("{}: {} bytes, more than the limit {}", name, bytes.size(),
                                 BundleFormat::kMaxFileSize)};
  std::string error;
  // Text assets read their bytes later, so the bundle keeps its own copy.
  auto zip = internal::ZipReader::OpenMemory(std::make_shared<const std::string>(bytes), error);
  if (!zip) return {nullptr, name + ": " + error};
  BundleOpenResult result = internal::ReadBundle(std::move(zip), name);
  if (!result) result.error = name + ": " + result.error;
  return result;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(
    Engine& engine, const std::filesystem::path& file, uint64_t offset) {
  return AssetBundleCreateRequest::Start(engine, file, offset);
}

// The pointer leads into entries_, so it must not be kept past Unload, which clears them.
const AssetBundle::Entry* AssetBundle::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &entries_[it->second];
}

bool AssetBundle::Contains(std::string_view name) const { return Find(name) != nullptr; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& e : entries_) names.push_back(e.asset->name());
  return names;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view name, AssetType type) const {
  const Entry* e = Find(name);
  if (e == nullptr) return nullptr;
  // The typed LoadAsset template casts the result without a check, so nothing may be returned that
  // has not matched `type`.
  if (type.Matches(*e->asset)) return e->asset;
  for (const auto& sub : e->subAssets)
    if (type.Matches(*sub)) return sub;
  return nullptr;
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAssetWithSubAssets(std::string_view name,
                                                                         AssetType type) const {
  std::vector<std::shared_ptr<Object>> found;
  const Entry* e = Find(name);
  if (e == nullptr) return found;
  if (type.Matches(*e->asset)) found.push_back(e->asset);
  for (const auto& sub : e->subAssets)
    if (type.Matches(*sub)) found.push_back(sub);
  return found;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(Engine& engine,
                                                                std::string_view name,
                                                                AssetType type) const {
  // The lookup happens now and only the handing over waits, so the request already has its asset,
  // or null, if the bundle is unloaded in between.
  return AssetBundleRequest::Start(engine, LoadAsset(name, type));
}

std::vector<std::string> AssetBundle::GetAssetReferences(std::string_view name) const {
  const Entry* e = Find(name);
  return e == nullptr ? std::vector<std::string>{} : e->references;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  // The marking must come before the clear, since entries_ is how the bundle reaches its assets.
  // Without it they live on for as long as others hold them.
  if (unloadAllLoadedObjects) {
    for (auto& e : entries_) {
      e.asset->MarkDestroyed();
      for (auto& sub : e.subAssets) sub->MarkDestroyed();
    }
  }
  // With both containers empty, later lookups find nothing and return null or empty lists.
  entries_.clear();
  byName_.clear();
  MarkDestroyed();
}

}  // namespace engine
