#include "scripting/ClickCollision2DEvent.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"

void RegisterClickCollision2DEvent(binding::State& state) {
  binding::Class<ClickCollision2DEvent>(state, "", "ClickCollision2DEvent")
      .Base<engine::Component>()
      .Method("SetOnClickFunc", &ClickCollision2DEvent::SetOnClickFunc)
      .Field("myCamera", &ClickCollision2DEvent::myCamera);
}
