#pragma once

#include <memory>

#include "engine/asset/Texture.h"
#include "engine/core/Math.h"

namespace engine {

// Shared asset: a rectangle of a texture (a whole picture or one slice of it).
class Sprite : public Object {
 public:
  Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f})
      : Object(std::move(name)), texture_(std::move(texture)), rect_(rect), pivot_(pivot) {}
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vec2 pivot_;
};

}  // namespace engine
