#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/core/Math.h"

namespace shellpack {

struct SpriteSlice {
  std::string name;
  engine::Rect rect;
  engine::Vec2 pivot{0.5f, 0.5f};
};

// Builds the bytes of one bundle file (format: engine/bundle/BundleFormat.h). Assets keep the
// order they were added in. Finish proves the result opens with the engine's own reader, so a
// bundle it returns is one the shell reads.
class BundleWriter {
 public:
  using References = std::vector<std::string>;

  void AddTemplate(std::string name, nlohmann::json tree, References references = {});
  void AddTexture(std::string name, int width, int height, std::vector<SpriteSlice> slices = {},
                  References references = {});
  // A rectangle of a texture added to the same bundle.
  void AddSprite(std::string name, std::string texture, engine::Rect rect,
                 engine::Vec2 pivot = {0.5f, 0.5f}, References references = {});
  void AddText(std::string name, std::string bytes, References references = {});
  void AddData(std::string name, std::string typeName, nlohmann::json data,
               References references = {});
  // The manifest asset, under BundleFormat::kManifestAssetName.
  void AddManifest(const std::vector<engine::AssetBundleManifest::BundleDependencies>& bundles,
                   const std::vector<std::string>& withVariant);

  // The file's bytes, after one filler byte when asked. Throws PackError when the assets do
  // not make a readable bundle (the reader's reason).
  std::string Finish(bool fillerByte) const;

 private:
  nlohmann::json& Add(std::string name, std::string_view kind, const References& references);
  std::string AddEntry(std::string bytes, std::string_view extension);

  nlohmann::json assets_ = nlohmann::json::array();
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace shellpack
