#include "scripting/Exports.h"
#include "scripting/LuaUIPointCustom.h"
#include "scripting/binding/Binding.h"

void RegisterLuaUIPointCustom(binding::State& state) {
  binding::Class<LuaUIPointCustom>(state, "", "LuaUIPointCustom")
      .Base<engine::Component>()
      .Method("SetCustomFunc", &LuaUIPointCustom::SetCustomFunc)
      .Method("OnCustom", &LuaUIPointCustom::OnCustom);
}
