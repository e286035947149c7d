#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "scripting/internal/OnceWarning.h"

// Engine-owned: scrolls a texture of follow's material at followSpeed per second. offsetName,
// follow and isSharedMaterial are read once, before the first frame (the shared material,
// or the renderer's own copy); an offset above 1 wraps to its remainder. Without a renderer
// or a material it warns once and does nothing.
class MaterialOffset : public engine::Component {
 public:
  engine::Ref<engine::Renderer> follow;
  std::string offsetName = "_MainTex";
  bool isOffset = true;
  engine::Vec2 followSpeed{};
  bool isSharedMaterial = true;
  int32_t offsetId = 0;
  std::shared_ptr<engine::Material> followm;
  engine::Vec2 curOffset{};

  void Start() override;
  void Update() override;

 private:
  OnceWarning warning_;
};
