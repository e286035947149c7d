#include "engine/ui/Button.h"

namespace engine::ui {

Button::Button() { LogErrorsOf(onClick_); }

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick_.Invoke();
  return true;
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace engine::ui
