#include "scripting/Exports.h"
#include "scripting/MaterialOffset.h"
#include "scripting/binding/Binding.h"

// follow, offsetName and isSharedMaterial take effect only before the first frame.
void RegisterMaterialOffset(binding::State& state) {
  binding::Class<MaterialOffset>(state, "", "MaterialOffset")
      .Base<engine::Component>()
      .Field("follow", &MaterialOffset::follow)
      .Field("offsetName", &MaterialOffset::offsetName)
      .Field("isOffset", &MaterialOffset::isOffset)
      .Field("followSpeed", &MaterialOffset::followSpeed)
      .Field("isSharedMaterial", &MaterialOffset::isSharedMaterial);
}
