#pragma once

#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Variant.h"
#include "engine/scene/Component.h"
#include "scripting/LuaFunctionSlot.h"

// Engine-owned: passes the animation events "OnAnimationEventStr", "OnAnimationEventInt",
// "OnAnimationEventFloat" and "OnAnimationEventNo" of the clips playing on its object to
// script functions, each with the event's value and then the parameter the script gave
// with the function (unless it is nil). A parameter holding a script value keeps it until
// it is replaced or the component is destroyed.
class AnimatonEventForLua : public engine::Component, public engine::AnimationEventReceiver {
 public:
  LuaFunctionSlot onAnimationEventStr;
  engine::Variant strParaObj;
  LuaFunctionSlot onAnimationEventInt;
  engine::Variant intParaObj;
  LuaFunctionSlot onAnimationEventFloat;
  engine::Variant floatParaObj;
  LuaFunctionSlot onAnimationEventNo;
  engine::Variant noParaObj;

  void SetOnAnimationEventStrFunc(binding::LuaFunction luaf, engine::Variant para);
  void SetOnAnimationEventIntFunc(binding::LuaFunction luaf, engine::Variant para);
  // Sets the float slot.
  void SetOnAnimationEventIntFloat(binding::LuaFunction luaf, engine::Variant para);
  void SetOnAnimationEventNo(binding::LuaFunction luaf, engine::Variant para);

  // The handlers the clips' events name.
  void OnAnimationEventStr(const std::string& value);
  void OnAnimationEventInt(int value);
  void OnAnimationEventFloat(float value);
  void OnAnimationEventNo();

  bool OnAnimationEvent(const engine::AnimationEvent& event) override;
  void OnDestroy() override;
};
