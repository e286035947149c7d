#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

// Engine-owned: fits a camera's view to the screen once, by the ratio of the design aspect
// (devWidth / devHeight) to the screen's: at creation, or, with isNeedTimerUpdate, the
// first time the screen width differs from its width at creation during a watch of
// AppConst.GameCameraTimerTimes ticks of AppConst.GameCameraTimerPre ms. With isWidthScale
// it adapts screens narrower than the design, otherwise wider ones. An object without a
// camera, or a design size of 0 or less, is warned about and left alone; a screen smaller
// than a pixel is not adapted to.
class GameCamera : public engine::Component {
 public:
  float devWidth = 720;
  float devHeight = 1280;
  float offetValue = 1;  // extra factor on a perspective camera's field of view
  bool isNeedTimerUpdate = false;
  bool isWidthScale = true;

  engine::Ref<engine::Camera> myc;
  uint32_t timerId = 0;
  float preWidth = 0;
  int32_t timerTimes = 0;

  void Awake() override;
  void OnDestroy() override;

  void OnSet();
  void OnTimer(const engine::Variant& obj);
  void RemoveTimer();
};
