#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

// Engine-owned: stacks its camera on the main camera: at creation the camera becomes an
// overlay and goes first in the main camera's stack; at destruction it leaves the stack of
// the main camera of that moment. Without a main camera or a camera of its own it warns
// and stacks nothing.
class CameraAddToMain : public engine::Component {
 public:
  engine::Ref<engine::Camera> myc;

  void Awake() override;
  void OnDestroy() override;
};
