/*
 * Awake and OnDestroy mirror each other around the main camera's stack and share no state but myc;
 * each looks the main camera up afresh.
 */
#include "scripting/CameraAddToMain.h"

#include <algorithm>

#include "core/Util.h"
#include "engine/scene/SceneObject.h"

void CameraAddToMain::Awake() {
  engine::Camera* main = engine::Camera::Main(scene());
  engine::Camera* camera = myc.get();
  if (main == nullptr || camera == nullptr) {
    if (Util::isWarningOpen)
      Util::LogWarning("CameraAddToMain on '" + gameObject().name() +
                       "': " + (main == nullptr ? "no main camera" : "no camera to stack"));
    return;
  }
  if (camera->renderType != engine::CameraRenderType::Overlay)
    camera->renderType = engine::CameraRenderType::Overlay;
  main->cameraStack.insert(main->cameraStack.begin(), myc);
}

void CameraAddToMain::OnDestroy() {
  engine::Camera* main = engine::Camera::Main(scene());
  engine::Camera* camera = myc.get();
  if (main == nullptr || camera == nullptr) return;
  auto& stack = main->cameraStack;
  // Entries are compared by the camera they refer to. Finding none is normal: Awake may have
  // stacked nothing, or another camera may have become the main one since.
  auto it =
      std::find_if(stack.begin(), stack.end(),
                   [camera](const engine::Ref<engine::Camera>& c) { return c.get() == camera; });
  if (it != stack.end()) stack.erase(it);
}
