#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/bundle/DataAsset.h"

namespace engine {

// Shared asset: the settings of the render pipeline for a quality level. Bundles carry it as
// a data asset of type "RenderPipelineAsset" ({"shadowDistance": 50}); the shadow distance is
// changed at run time by the shell's quality override.
class RenderPipelineAsset : public DataAsset {
 public:
  static constexpr const char* kTypeName = "RenderPipelineAsset";

  // Throws std::invalid_argument when "shadowDistance" is there and not a finite number >= 0.
  RenderPipelineAsset(std::string name, nlohmann::json data);

  float shadowDistance = 50;
};

}  // namespace engine
