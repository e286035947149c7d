#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "scripting/LuaFunctionSlot.h"

// Engine-owned: hands a number to a script function whenever OnCustom is called (by a
// scene's interface event or by scripts).
class LuaUIPointCustom : public engine::Component {
 public:
  LuaFunctionSlot pointCustomFunc;

  void SetCustomFunc(binding::LuaFunction fuccall) { pointCustomFunc.Set(std::move(fuccall)); }
  void OnCustom(int32_t value) { pointCustomFunc.Call(value); }

  void OnDestroy() override { pointCustomFunc.Release(); }
};
