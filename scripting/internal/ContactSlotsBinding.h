/*
 * Adds the four contact setters to a forwarder's class and returns that class for further
 * chaining; the methods belong to ContactSlots, so T has to derive from it.
 */
#pragma once

#include "scripting/ContactSlots.h"
#include "scripting/binding/Binding.h"

// The setters that the contact forwarders share.
template <class T>
binding::Class<T>& BindContactSetters(binding::Class<T>& forwarder) {
  return forwarder.Method("SetOnCollisionEnterFunc", &ContactSlots::SetOnCollisionEnterFunc)
      .Method("SetOnCollisionExitFunc", &ContactSlots::SetOnCollisionExitFunc)
      .Method("SetOnTriggerEnterFunc", &ContactSlots::SetOnTriggerEnterFunc)
      .Method("SetOnTriggerExitFunc", &ContactSlots::SetOnTriggerExitFunc);
}
