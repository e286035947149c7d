#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace shellpack {

// One model of a built package: a folder directly under the packaged root.
struct PackagedModel {
  std::string name;
  size_t files = 0;
  int64_t bytes = 0;
};

// Builds a package from a content folder:
//   CONTENT/StartScene.json          -> OUT/StartScene.json
//   CONTENT/StreamingAssets/...      -> OUT/StreamingAssets/... (the packaged root)
//   CONTENT/bundles.json (optional)  -> bundles built into OUT/StreamingAssets (BundleBuilder;
//                                       its files are relative to CONTENT)
// The root must hold "Config.txt" and "Version.txt" (kept as given). Every folder directly
// under the root is a model; it gets a "files.txt" listing each file under it as
// "path|md5|size" (path relative to the root, "/" separated, lower-case hex MD5, byte order
// of paths). The other files at the root, such as the manifest bundle, are listed with the
// base model "common" (any case), or the first model when there is none. The root gets
// "forAndriodFiles.txt" = models joined by "-" + ";" + the total of all listed sizes.
// Checked-in lists are replaced. The package is assembled in a sibling folder of OUT and
// renamed into place, so a failure leaves OUT as it was.
class PackageBuilder {
 public:
  // Throws PackError naming the file at fault.
  static std::vector<PackagedModel> Build(const std::filesystem::path& content,
                                          const std::filesystem::path& out);
};

}  // namespace shellpack
