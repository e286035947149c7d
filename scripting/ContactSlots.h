#pragma once

#include "scripting/LuaFunctionSlot.h"

// The script functions of a contact forwarder (Collision2DEvent, CollisionEvent): one for
// the start and one for the end of a collision, and of a trigger contact. Contacts that
// continue are not forwarded.
class ContactSlots {
 public:
  LuaFunctionSlot onCollisionEnter;
  LuaFunctionSlot onCollisionExit;
  LuaFunctionSlot onTriggerEnter;
  LuaFunctionSlot onTriggerExit;

  void SetOnCollisionEnterFunc(binding::LuaFunction luaf) { onCollisionEnter.Set(std::move(luaf)); }
  void SetOnCollisionExitFunc(binding::LuaFunction luaf) { onCollisionExit.Set(std::move(luaf)); }
  void SetOnTriggerEnterFunc(binding::LuaFunction luaf) { onTriggerEnter.Set(std::move(luaf)); }
  void SetOnTriggerExitFunc(binding::LuaFunction luaf) { onTriggerExit.Set(std::move(luaf)); }

 protected:
  // In declaration order.
  void ReleaseSlots() {
    onCollisionEnter.Release();
    onCollisionExit.Release();
    onTriggerEnter.Release();
    onTriggerExit.Release();
  }
};
