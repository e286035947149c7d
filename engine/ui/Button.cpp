/*
 * Runs the click listeners, scene-bound calls among them, only while the button is interactable; a
 * pointer click takes the same path as Click().
 */
#include "engine/ui/Button.h"

namespace engine::ui {

Button::Button() { LogErrorsOf(onClick_); }

void Button::AddPersistentCall(PersistentCall call) {
  onClick_.AddListener(call);
  persistentCalls_.push_back(std::move(call));
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick_.Invoke();
  return true;
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace engine::ui
