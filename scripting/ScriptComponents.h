#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the script components that scene and template files may carry:
//   GameCamera {devWidth, devHeight, offetValue, isNeedTimerUpdate, isWidthScale},
//   CameraAddToMain {myc}, SafeAreaMono {}.
void RegisterScriptComponents(engine::ComponentRegistry& registry);
