#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

// Engine-owned: the root of an interface tree. It covers the screen; canvases with a
// higher sorting order are drawn (and hit) over those with a lower one, equal orders
// in scene order. Shown by a camera (ScreenSpaceCamera with a live worldCamera), its
// world space is the camera's view plane at planeDistance; otherwise screen pixels.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  int sortingLayerID = 0;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100;

  void Awake() override;
};

}  // namespace engine::ui
