#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/core/NameHash.h"
#include "engine/core/Object.h"

namespace engine {

// Shader property names as the numbers materials are keyed by.
class Shader {
 public:
  static int32_t PropertyToID(std::string_view name) { return NameHash(name); }
};

// Shared asset: what a renderer draws with. The headless engine keeps the textures' offsets
// and scales (tiling), by property; properties never set read offset (0, 0) and scale (1, 1).
class Material : public Object {
 public:
  explicit Material(std::string name = "Material") : Object(std::move(name)) {}

  void SetTextureOffset(int32_t nameId, Vec2 offset) { offsets_[nameId] = offset; }
  void SetTextureOffset(std::string_view name, Vec2 offset) {
    SetTextureOffset(Shader::PropertyToID(name), offset);
  }
  Vec2 GetTextureOffset(int32_t nameId) const;
  Vec2 GetTextureOffset(std::string_view name) const {
    return GetTextureOffset(Shader::PropertyToID(name));
  }
  void SetTextureScale(int32_t nameId, Vec2 scale) { scales_[nameId] = scale; }
  Vec2 GetTextureScale(int32_t nameId) const;

  // A new material with the same values, named name + " (Instance)".
  std::shared_ptr<Material> Copy() const;

 private:
  std::unordered_map<int32_t, Vec2> offsets_;
  std::unordered_map<int32_t, Vec2> scales_;
};

}  // namespace engine
