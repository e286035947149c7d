#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

// Shared asset: the bytes of a text file in a bundle, unchanged (scripts, tables, texts).
class TextAsset : public Object {
 public:
  TextAsset(std::string name, std::string bytes)
      : Object(std::move(name)), bytes_(std::move(bytes)) {}
  const std::string& text() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace engine
