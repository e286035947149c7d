#pragma once

#include "core/Manager.h"
#include "engine/di/Injector.h"

namespace Norvane {

// The bundle manager: reference-counted bundles with their dependencies.
class ResourceManager : public Manager {
 public:
  void inject(const engine::Injector&) {}
};

}  // namespace Norvane
