#include "scripting/CameraFollow.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"

void RegisterCameraFollow(binding::State& state) {
  binding::Class<CameraFollow>(state, "", "CameraFollow")
      .Base<engine::Component>()
      .Field("followTr", &CameraFollow::followTr)
      .Field("isFollow", &CameraFollow::isFollow)
      .Field("followSpeed", &CameraFollow::followSpeed)
      .Field("offset", &CameraFollow::offset);
}
