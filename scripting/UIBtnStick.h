#pragma once

#include "scripting/FloatingJoystick.h"

// Engine-owned: a joystick that scenes carry but scripts cannot reach: it moves its base and
// knob and calls no script.
class UIBtnStick final : public FloatingJoystick {
 public:
  UIBtnStick() : FloatingJoystick("UIBtnStick") {}
};
