#pragma once

#include <memory>

#include "engine/asset/Sprite.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

// Engine-owned: a sprite drawn in the world (not an interface element). The sprite is
// a shared asset.
class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
};

}  // namespace engine::ui
