#pragma once

#include "engine/core/Object.h"

namespace engine {

// Shared asset: a sound. The headless engine has no audio output, so a clip is only a name.
class AudioClip : public Object {
 public:
  explicit AudioClip(std::string name) : Object(std::move(name)) {}
};

}  // namespace engine
