#include "scripting/Collision2DEvent.h"
#include "scripting/Exports.h"
#include "scripting/internal/ContactSlotsBinding.h"

void RegisterCollision2DEvent(binding::State& state) {
  binding::Class<Collision2DEvent> forwarder(state, "", "Collision2DEvent");
  BindContactSetters(forwarder.Base<engine::Component>());
}
