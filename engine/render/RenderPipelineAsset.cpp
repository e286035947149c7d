/*
 * Builds the asset from its JSON, rejecting a bad shadow distance.
 */
#include "engine/render/RenderPipelineAsset.h"

#include <cmath>
#include <stdexcept>

namespace engine {

RenderPipelineAsset::RenderPipelineAsset(std::string name, nlohmann::json data)
    : DataAsset(std::move(name), kTypeName, std::move(data)) {
  // The parameter was moved into the base, so the base's data is read instead.
  const nlohmann::json& d = this->data();
  // Without the key the default of 50 stays.
  if (!d.is_object() || !d.contains("shadowDistance")) return;
  const nlohmann::json& v = d["shadowDistance"];
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 ||
      v.get<double>() > 1e9)
    throw std::invalid_argument("\"shadowDistance\" must be a number from 0 to 1e9");
  shadowDistance = v.get<float>();
}

}  // namespace engine
