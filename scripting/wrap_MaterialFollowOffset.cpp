#include "scripting/Exports.h"
#include "scripting/MaterialFollowOffset.h"
#include "scripting/binding/Binding.h"

// follow, offsetName and isSharedMaterial take effect only before the first frame.
void RegisterMaterialFollowOffset(binding::State& state) {
  using M = MaterialFollowOffset;
  binding::Class<M>(state, "", "MaterialFollowOffset")
      .Base<engine::Component>()
      .Field("target", &M::target)
      .Field("follow", &M::follow)
      .Field("offsetName", &M::offsetName)
      .Field("isOffset", &M::isOffset)
      .Field("followSpeed", &M::followSpeed)
      .Field("isJustX", &M::isJustX)
      .Field("isSharedMaterial", &M::isSharedMaterial);
}
