#pragma once

#include "engine/ui/PointerEvents.h"
#include "scripting/binding/Binding.h"

// A pointer handler as scripts call it, with an event record or nil; the forwarders do not
// read the record, so nil stands for an empty one.
template <class T, class H>
auto PointerHandler(void (H::*handler)(const engine::ui::PointerEventData&)) {
  return [handler](T& self, const engine::ui::PointerEventData* event) {
    (self.*handler)(event != nullptr ? *event : engine::ui::PointerEventData{});
  };
}
