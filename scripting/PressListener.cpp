#include "scripting/PressListener.h"

#include "engine/scene/SceneObject.h"

namespace uiext {

void PressListener::OnPointerDown(const engine::ui::PointerEventData&) {
  if (isPressed) return;
  Report(true);
  isPressed = true;
}

void PressListener::OnPointerUp(const engine::ui::PointerEventData&) {
  Report(false);
  isPressed = false;
}

void PressListener::Report(bool pressed) {
  if (!onPress || !onPress->OwnerAlive()) return;
  // A copy runs: the callback may replace or clear this listener's own.
  Callback<engine::SceneObject*, bool> call = *onPress;
  call.Invoke(&gameObject(), pressed);
}

}  // namespace uiext
