#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace Halvern {

class SafeAreaUpdate;

// Engine-owned: keeps its interface panel inside the screen's safe area. Before its first
// frame it registers with the watcher of that moment (SafeAreaUpdate::inst) and applies the
// watcher's last safe area; afterwards the watcher has it apply each change, and it
// unregisters at destruction. An object without a rect transform is logged and destroyed;
// without a watcher the panel warns and does nothing.
class SafeAreaMono : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> Panel;
  uint32_t theId = 0;

  void Start() override;
  void OnDestroy() override;

  // Anchors from the watcher's last safe area over the screen; nothing on a screen smaller
  // than a pixel or when an anchor would be negative.
  void ApplySafeArea();

 private:
  std::weak_ptr<SafeAreaUpdate> watcher_;
};

}  // namespace Halvern
