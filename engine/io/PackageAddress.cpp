/*
 * Maps an address inside an application package to the unpacked file on disk, by cutting it at the
 * assets marker and checking both halves. An error text in the result is what marks failure.
 */
#include "engine/io/PackageAddress.h"

#include "engine/io/SafePath.h"
#include "engine/io/TextFile.h"

namespace engine::io {

namespace {
constexpr std::string_view kJarPrefix = "jar:file://";
constexpr std::string_view kJarAssets = "!/assets/";
constexpr std::string_view kPackagedFolder = "StreamingAssets";

PackageFile Refuse(std::string_view why, std::string_view address) {
  return PackageFile{{}, std::string(why) + ": " + Escaped(address)};
}
}  // namespace

bool IsPackageAddress(std::string_view address) { return address.starts_with(kJarPrefix); }

PackageFile ResolvePackageAddress(std::string_view address) {
  if (!IsPackageAddress(address)) return Refuse("not a package address", address);
  const std::string_view rest = address.substr(kJarPrefix.size());
  const size_t assets = rest.find(kJarAssets);
  if (assets == std::string_view::npos || assets == 0)
    return Refuse("malformed package URL", address);
  const std::string_view package = rest.substr(0, assets);
  const std::string_view relative = rest.substr(assets + kJarAssets.size());
  // The relative part must not be absolute, since joining an absolute path would discard the
  // package folder.
  if (package.find('\0') != std::string_view::npos || !IsSafeRelativePath(relative))
    return Refuse("unsafe path in URL", address);
  return PackageFile{
      std::filesystem::path(std::string(package)) / kPackagedFolder / std::string(relative), {}};
}

}  // namespace engine::io
