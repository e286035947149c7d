#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace shellpack {

// Builds content bundles and the manifest bundle from a description:
//   {"bundles": [
//      {"name": "ui/main.assetpak",          // full name: lower case, ".assetpak", relative
//       "filler": true,                      // one filler byte before the archive (default)
//       "dependencies": ["common/atlas.assetpak"],  // direct ones suffice
//       "assets": [
//         {"name": "MainPanel", "kind": "template", "file": "templates/MainPanel.json"},
//         {"name": "Dialog", "kind": "template", "tree": {"name": "Dialog"}},
//         {"name": "atlas", "kind": "texture", "width": 64, "height": 64,
//          "sprites": [{"name": "a", "rect": [0, 0, 32, 32], "pivot": [0.5, 0.5]}]},
//         {"name": "icon", "kind": "sprite", "texture": "atlas", "rect": [32, 0, 32, 32]},
//         {"name": "readme", "kind": "text", "file": "texts/readme.txt"},   // or "text": "..."
//         {"name": "config", "kind": "data", "type": "GameConfig", "data": {"speed": 3}}
//       ]}],                                 // any asset may carry "references": [bundles]
//    "withVariant": []}
// Files are relative to the description's folder. Output: OUTDIR/<full name> for each bundle
// and OUTDIR/StreamingAssets (no filler byte) holding the manifest, where each bundle's list is
// complete (direct and indirect) in load order: a bundle after every bundle it depends on.
// Dependency cycles are refused. Everything is built and checked in memory before the first
// file is written; each file is replaced atomically.
class BundleBuilder {
 public:
  // Returns the files written, content bundles in description order, then the manifest.
  // Throws PackError naming the bundle and asset at fault.
  static std::vector<std::filesystem::path> Build(const nlohmann::json& description,
                                                  const std::filesystem::path& baseDir,
                                                  const std::filesystem::path& outDir);
  // Reads the description file, then builds relative to its folder.
  static std::vector<std::filesystem::path> BuildFromFile(const std::filesystem::path& description,
                                                          const std::filesystem::path& outDir);
};

}  // namespace shellpack
