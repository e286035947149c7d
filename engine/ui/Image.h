#pragma once

#include <memory>

#include "engine/asset/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// Engine-owned: an interface picture. The sprite is a shared asset.
class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
};

}  // namespace engine::ui
