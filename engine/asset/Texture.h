#pragma once

#include "engine/core/Object.h"

namespace engine {

// Shared asset: a picture. The headless engine keeps its size only.
class Texture : public Object {
 public:
  Texture(std::string name, int width, int height)
      : Object(std::move(name)), width_(width), height_(height) {}
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
};

}  // namespace engine
