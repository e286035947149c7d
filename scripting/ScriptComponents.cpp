#include "scripting/ScriptComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "scripting/CameraAddToMain.h"
#include "scripting/GameCamera.h"
#include "scripting/SafeAreaMono.h"

void RegisterScriptComponents(engine::ComponentRegistry& registry) {
  registry.Register<GameCamera>("GameCamera")
      .Field("devWidth", &GameCamera::devWidth)
      .Field("devHeight", &GameCamera::devHeight)
      .Field("offetValue", &GameCamera::offetValue)
      .Field("isNeedTimerUpdate", &GameCamera::isNeedTimerUpdate)
      .Field("isWidthScale", &GameCamera::isWidthScale);
  registry.Register<CameraAddToMain>("CameraAddToMain").Field("myc", &CameraAddToMain::myc);
  registry.Register<Halvern::SafeAreaMono>("SafeAreaMono");
}
