#include "scripting/AnimatonEventForLua.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"

// The four event handlers stay native: the clips call them.
void RegisterAnimatonEventForLua(binding::State& state) {
  using A = AnimatonEventForLua;
  binding::Class<A>(state, "", "AnimatonEventForLua")
      .Base<engine::Component>()
      .Method("SetOnAnimationEventStrFunc", &A::SetOnAnimationEventStrFunc)
      .Method("SetOnAnimationEventIntFunc", &A::SetOnAnimationEventIntFunc)
      .Method("SetOnAnimationEventIntFloat", &A::SetOnAnimationEventIntFloat)
      .Method("SetOnAnimationEventNo", &A::SetOnAnimationEventNo);
}
