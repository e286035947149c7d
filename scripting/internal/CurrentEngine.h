#pragma once

#include <stdexcept>

#include "core/Util.h"
#include "engine/Engine.h"

// The engine the static services use, for bound functions that reach it without an object.
inline engine::Engine& CurrentEngine() {
  engine::Engine* e = Util::engine();
  if (e == nullptr) throw std::runtime_error("no engine is running");
  return *e;
}
