#include "scripting/CollisionEvent.h"
#include "scripting/Exports.h"
#include "scripting/internal/ContactSlotsBinding.h"

void RegisterCollisionEvent(binding::State& state) {
  binding::Class<CollisionEvent> forwarder(state, "", "CollisionEvent");
  BindContactSetters(forwarder.Base<engine::Component>());
}
