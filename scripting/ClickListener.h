#pragma once

#include <optional>

#include "core/Callback.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class SceneObject;
}

namespace uiext {

// Engine-owned: hands a click on its object to one callback. The click that ends a drag
// is not a click. The object needs a raycast target (an image, an EventGraphic) to be hit.
class ClickListener : public engine::Component, public engine::ui::PointerClickHandler {
 public:
  std::optional<Callback<engine::SceneObject*>> onClick;

  void OnPointerClick(const engine::ui::PointerEventData& event) override;
};

}  // namespace uiext
