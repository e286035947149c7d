/*
 * Reads texture offsets and scales with defaults for unset properties, and copies materials.
 */
#include "engine/render/Material.h"

namespace engine {

Vec2 Material::GetTextureOffset(int32_t nameId) const {
  auto it = offsets_.find(nameId);
  return it == offsets_.end() ? Vec2{0, 0} : it->second;
}

Vec2 Material::GetTextureScale(int32_t nameId) const {
  auto it = scales_.find(nameId);
  return it == scales_.end() ? Vec2{1, 1} : it->second;
}

std::shared_ptr<Material> Material::Copy() const {
  // The maps are copied by value, so later changes to either material leave the other alone.
  auto copy = std::make_shared<Material>(name() + " (Instance)");
  copy->offsets_ = offsets_;
  copy->scales_ = scales_;
  return copy;
}

}  // namespace engine
