#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace shellpack {

// One model of a built resource folder.
struct ResourceModel {
  std::string name;  // lower case, as clients ask for it
  size_t files = 0;
  int64_t bytes = 0;
};

// Builds the folder that an update server publishes as its resource root, from a content
// folder of the shape `shellpack package` takes (CONTENT/StreamingAssets with "Version.txt"
// and the model folders, and an optional CONTENT/bundles.json; the start scene and
// "Config.txt" are not used):
//   OUT/Version.txt        "key-value" lines ending in CR LF, in the order of the content's
//                          "Version.txt": "framework" and one version per model
//   OUT/<model>/files.txt  each model's "path|md5|size" lines, the same lines a package built
//                          from the same content lists
//   OUT/<path>             every listed file, byte for byte
// A model is a folder directly under the root, named in lower case: "Common" and "common" are
// both the model "common" and share one list, which lies where clients fetch it, under the
// lower-case name. The other files at the root (the manifest bundle) travel with "common".
// The content's "Version.txt" must give "framework", "common" and every model one version,
// and nothing else. OUT is assembled beside it and swapped in, so a failure leaves OUT as it
// was; the same content always gives the same bytes.
class ResourceFolderBuilder {
 public:
  // Models in name order. Throws PackError naming the file or line at fault.
  static std::vector<ResourceModel> Build(const std::filesystem::path& content,
                                          const std::filesystem::path& out);
};

}  // namespace shellpack
