#include "scripting/Exports.h"
#include "scripting/RigidBodyCustom.h"
#include "scripting/binding/Binding.h"

// The jump's own state (the alarm, the start, the time) is not the scripts'.
void RegisterRigidBodyCustom(binding::State& state) {
  using R = RigidBodyCustom;
  binding::Class<R>(state, "", "RigidBodyCustom")
      .Base<engine::Component>()
      .Field("isUseGravity", &R::isUseGravity)
      .Field("isUseAirResistance", &R::isUseAirResistance)
      .Field("gravity", &R::gravity)
      .Field("airResistance", &R::airResistance)
      .Field("isStart", &R::isStart)
      .Field("tempDirection", &R::tempDirection)
      .Field("tempInitialSpeed", &R::tempInitialSpeed)
      .Method("Jump", [](R& r, const engine::Vec3& direction,
                         float initialSpeed) { r.Jump(direction, initialSpeed); })
      .Method("StopJump", &R::StopJump)
      .Method("SetYIsLimit", &R::SetYIsLimit)
      .Method("SetYLimitCall", &R::SetYLimitCall);
}
