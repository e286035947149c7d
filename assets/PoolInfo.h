#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/bundle/Template.h"

namespace Norvane {

// Value record describing a pool: what to copy, how many copies, whether it may grow.
struct PoolInfo {
  std::string poolName;
  std::shared_ptr<engine::Template> prefab;
  int32_t poolSize = 0;
  bool fixedSize = false;
};

}  // namespace Norvane
