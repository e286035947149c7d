#include "scripting/ClickCollisionEvent.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"

// rayDis is the scene's to set.
void RegisterClickCollisionEvent(binding::State& state) {
  binding::Class<ClickCollisionEvent>(state, "", "ClickCollisionEvent")
      .Base<engine::Component>()
      .Method("SetOnClickFunc", &ClickCollisionEvent::SetOnClickFunc)
      .Field("myCamera", &ClickCollisionEvent::myCamera);
}
