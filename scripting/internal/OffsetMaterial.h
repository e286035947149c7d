#pragma once

#include <memory>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "scripting/internal/OnceWarning.h"

// The material whose texture offset a component changes: the renderer's shared material, or
// its own copy (made now if it has none). Null, warned about, without a renderer or material.
inline std::shared_ptr<engine::Material> OffsetMaterial(const engine::Component& component,
                                                        std::string_view type,
                                                        engine::Renderer* renderer, bool shared,
                                                        OnceWarning& warning) {
  if (renderer == nullptr) {
    warning.Warn(component, type, "no renderer to follow");
    return nullptr;
  }
  std::shared_ptr<engine::Material> material =
      shared ? renderer->sharedMaterial() : renderer->material();
  if (material == nullptr) warning.Warn(component, type, "the renderer has no material");
  return material;
}
