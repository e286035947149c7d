#pragma once

#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// Engine-owned: an on/off switch; a click flips it.
class Toggle : public Selectable, public PointerClickHandler {
 public:
  Toggle();

  bool isOn() const { return isOn_; }
  // Runs the listeners with the new state when it changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  UiEvent<bool>& onValueChanged() { return onValueChanged_; }

  void OnPointerClick(const PointerEventData& event) override;

 private:
  bool isOn_ = false;
  UiEvent<bool> onValueChanged_;
};

}  // namespace engine::ui
