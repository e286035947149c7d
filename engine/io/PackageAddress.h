#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::io {

// Where a package address points: the file, or why the address names none.
struct PackageFile {
  std::filesystem::path file;
  std::string error;
  explicit operator bool() const { return error.empty(); }
};

// Android's packaged content is read through addresses into the application package:
// "jar:file://" + P + "!/assets/" + R. The simulated device keeps that content unpacked in
// P + "/StreamingAssets/", so R names P/StreamingAssets/R. Web requests and bundle opens
// both map addresses here.
bool IsPackageAddress(std::string_view address);
// R must be a safe relative path (SafePath); a malformed or unsafe address gives an error.
PackageFile ResolvePackageAddress(std::string_view address);

}  // namespace engine::io
