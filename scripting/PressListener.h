#pragma once

#include <optional>

#include "core/Callback.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class SceneObject;
}

namespace uiext {

// Engine-owned: hands the pointer going down on its object (true) and coming up again
// (false) to one callback. A second down while pressed is not reported.
class PressListener : public engine::Component,
                      public engine::ui::PointerDownHandler,
                      public engine::ui::PointerUpHandler {
 public:
  bool isPressed = false;
  std::optional<Callback<engine::SceneObject*, bool>> onPress;

  void OnPointerDown(const engine::ui::PointerEventData& event) override;
  void OnPointerUp(const engine::ui::PointerEventData& event) override;

 private:
  void Report(bool pressed);
};

}  // namespace uiext
