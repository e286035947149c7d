/*
 * Passes animation events on to Lua functions. Each of the four event kinds has a function slot
 * and a held parameter, which a setter replaces together. An incoming event is matched by its
 * function name, and the handler for that kind calls the slot with the event's value, if the kind
 * has one, followed by the held parameter.
 */
#include "scripting/AnimatonEventForLua.h"

namespace {

// Both halves change in one call, so a new function is never left paired with the previous
// function's parameter.
void Set(LuaFunctionSlot& slot, engine::Variant& held, binding::LuaFunction luaf,
         engine::Variant para) {
  slot.Set(std::move(luaf));
  held = std::move(para);
}

// The event's value, then the parameter unless it is nil. The parameter is copied first:
// the call may replace it.
template <class V>
void Forward(const LuaFunctionSlot& slot, const engine::Variant& held, const V& value) {
  // With "x" held, an int event of 7 calls the function with (7, "x"); with nil held it calls it
  // with (7) alone.
  engine::Variant para = held;
  if (para.IsNil())
    slot.Call(value);
  else
    slot.Call(value, para);
}

}  // namespace

void AnimatonEventForLua::SetOnAnimationEventStrFunc(binding::LuaFunction luaf,
                                                     engine::Variant para) {
  Set(onAnimationEventStr, strParaObj, std::move(luaf), std::move(para));
}

void AnimatonEventForLua::SetOnAnimationEventIntFunc(binding::LuaFunction luaf,
                                                     engine::Variant para) {
  Set(onAnimationEventInt, intParaObj, std::move(luaf), std::move(para));
}

// Fills the float pair; the int pair stays as it is.
void AnimatonEventForLua::SetOnAnimationEventIntFloat(binding::LuaFunction luaf,
                                                      engine::Variant para) {
  Set(onAnimationEventFloat, floatParaObj, std::move(luaf), std::move(para));
}

void AnimatonEventForLua::SetOnAnimationEventNo(binding::LuaFunction luaf, engine::Variant para) {
  Set(onAnimationEventNo, noParaObj, std::move(luaf), std::move(para));
}

void AnimatonEventForLua::OnAnimationEventStr(const std::string& value) {
  Forward(onAnimationEventStr, strParaObj, value);
}

void AnimatonEventForLua::OnAnimationEventInt(int value) {
  Forward(onAnimationEventInt, intParaObj, value);
}

void AnimatonEventForLua::OnAnimationEventFloat(float value) {
  Forward(onAnimationEventFloat, floatParaObj, value);
}

void AnimatonEventForLua::OnAnimationEventNo() {
  // Copied before the call for the same reason as in Forward, which does not fit here because
  // there is no value to pass.
  engine::Variant para = noParaObj;
  if (para.IsNil())
    onAnimationEventNo.Call();
  else
    onAnimationEventNo.Call(para);
}

// The match is exact and case-sensitive. False tells the caller that the name is none of these
// four, and no slot has been called.
bool AnimatonEventForLua::OnAnimationEvent(const engine::AnimationEvent& event) {
  const std::string& name = event.functionName;
  if (name == "OnAnimationEventStr")
    OnAnimationEventStr(event.stringParameter);
  else if (name == "OnAnimationEventInt")
    OnAnimationEventInt(event.intParameter);
  else if (name == "OnAnimationEventFloat")
    OnAnimationEventFloat(event.floatParameter);
  else if (name == "OnAnimationEventNo")
    OnAnimationEventNo();
  else
    return false;
  return true;
}

void AnimatonEventForLua::OnDestroy() {
  // Lets go of the script functions and parameters here, without waiting for the component's
  // destructor.
  onAnimationEventStr.Release();
  strParaObj = {};
  onAnimationEventInt.Release();
  intParaObj = {};
  onAnimationEventFloat.Release();
  floatParaObj = {};
  onAnimationEventNo.Release();
  noParaObj = {};
}
