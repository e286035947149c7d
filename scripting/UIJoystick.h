#pragma once

#include "scripting/FloatingJoystick.h"

// Engine-owned: the floating on-screen joystick of the scripts, which set its functions.
class UIJoystick final : public FloatingJoystick {
 public:
  UIJoystick() : FloatingJoystick("UIJoystick") {}
};
