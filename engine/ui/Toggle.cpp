/*
 * A click goes through SetIsOn, which stores a changed state before its listeners run.
 */
#include "engine/ui/Toggle.h"

namespace engine::ui {

Toggle::Toggle() { LogErrorsOf(onValueChanged_); }

void Toggle::SetIsOn(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  onValueChanged_.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine::ui
