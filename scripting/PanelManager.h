#pragma once

#include "assets/ResourceManager.h"
#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"

namespace Norvane {

// Creates the scripts' panels under the interface root.
class PanelManager : public Manager {
 public:
  engine::Ref<ResourceManager> resManager;
  void inject(const engine::Injector& in) { in.Fill(resManager); }
};

}  // namespace Norvane
