#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// The bundle file: optionally one filler byte, then a zip archive whose entry "index.json"
// lists the assets:
//   {"format": 1,
//    "assets": [
//      {"name": "AssetBundleManifest", "kind": "manifest", "entry": "manifest.json"},
//      {"name": "MainPanel", "kind": "template", "entry": "assets/MainPanel.json",
//       "references": ["common/atlas.assetpak"]},
//      {"name": "atlas", "kind": "texture", "width": 256, "height": 128,
//       "sprites": [{"name": "atlas_0", "rect": [0, 0, 32, 32], "pivot": [0.5, 0.5]}]},
//      {"name": "icon", "kind": "sprite", "texture": "atlas", "rect": [32, 0, 16, 16]},
//      {"name": "readme", "kind": "text", "entry": "assets/readme.txt"},
//      {"name": "config", "kind": "data", "type": "GameConfig", "entry": "assets/config.json"}]}
// "references" (any kind, optional) names other bundles the asset uses. A texture's "sprites"
// are its sub-assets in slice order; a "sprite" asset is a rectangle of a texture asset of the
// same bundle. Rects are [x, y, width, height] inside the texture; "pivot" defaults to the
// centre. Template entries hold one scene object tree (the SceneLoader format), data entries
// any JSON value (one of type "RenderPipelineAsset" or "CurveData" what that class reads, see
// its header), text entries raw bytes. The manifest entry is
//   {"bundles": [{"name": "ui/main.assetpak", "dependencies": ["common/atlas.assetpak"]}],
//    "withVariant": ["ui/main.hd"]}
// where each bundle's list is complete (direct and indirect), in the order given.
struct BundleFormat {
  static constexpr std::string_view kIndexEntry = "index.json";
  static constexpr int kVersion = 1;
  // The manifest bundle's file name and the name of its one asset.
  static constexpr std::string_view kManifestBundleName = "StreamingAssets";
  static constexpr std::string_view kManifestAssetName = "AssetBundleManifest";

  static constexpr std::string_view kKindManifest = "manifest";
  static constexpr std::string_view kKindTemplate = "template";
  static constexpr std::string_view kKindTexture = "texture";
  static constexpr std::string_view kKindSprite = "sprite";
  static constexpr std::string_view kKindText = "text";
  static constexpr std::string_view kKindData = "data";

  // Limits on untrusted bundles; nothing is allocated from a size in the file beyond these.
  static constexpr uint64_t kMaxFileSize = 256ull << 20;
  static constexpr size_t kMaxEntrySize = 16u << 20;
  static constexpr size_t kMaxTotalUnpacked = 256u << 20;
  static constexpr int64_t kMaxArchiveEntries = 65536;
  static constexpr size_t kMaxAssets = 16384;
  static constexpr size_t kMaxSlices = 4096;
  static constexpr size_t kMaxReferences = 1024;
  static constexpr size_t kMaxNameLength = 1024;
  static constexpr size_t kMaxJsonDepth = 128;
  // What the JSON entries of one bundle (index, templates, data, manifest) may hold together
  // once parsed: a value costs up to about a hundred bytes, so this bounds the parsed size
  // where the entry sizes alone would not (a few bytes of text can be a value).
  static constexpr size_t kMaxJsonValues = size_t{1} << 20;
  static constexpr size_t kMaxJsonTextBytes = size_t{32} << 20;
  static constexpr int kMaxTextureSide = 16384;
};

}  // namespace engine
