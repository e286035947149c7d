/*
 * Adapts a camera's orthographic size or field of view to the screen's aspect. Awake either calls
 * OnSet at once or starts a timer whose ticks run OnTimer, which waits for a new screen width,
 * calls OnSet and stops the timer. OnSet multiplies the current value, so a repeated call would
 * compound the change.
 */
#include "scripting/GameCamera.h"

#include "core/AppConst.h"
#include "core/TimerManager.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"

using Norvane::AppConst;

namespace {
void Warn(const std::string& message) {
  if (Util::isWarningOpen) Util::LogWarning(message);
}
}  // namespace

void GameCamera::Awake() {
  myc = engine::Ref<engine::Camera>(gameObject().GetComponent<engine::Camera>());
  if (!myc) {
    Warn("GameCamera on '" + gameObject().name() + "': no camera to adapt");
    return;
  }
  // Written as negations so that a NaN size is refused too.
  if (!(devWidth > 0) || !(devHeight > 0)) {
    Warn("GameCamera on '" + gameObject().name() + "': the design size must be above 0");
    return;
  }
  if (!isNeedTimerUpdate) {
    OnSet();
    return;
  }
  // The callback holds a weak reference, so a tick after the component is gone does nothing.
  engine::Ref<GameCamera> self(this);
  timerId = TimerManager::AddTimerPre2(AppConst::GameCameraTimerPre, AppConst::GameCameraTimerPre,
                                       [self](const engine::Variant& obj) {
                                         if (GameCamera* camera = self.get()) camera->OnTimer(obj);
                                       });
  preWidth = static_cast<float>(engine().device().screenWidth);
}

void GameCamera::OnDestroy() {
  if (timerId != 0) RemoveTimer();
}

void GameCamera::OnSet() {
  engine::Camera* camera = myc.get();
  const engine::Device& device = engine().device();
  if (camera == nullptr || device.screenWidth < 1 || device.screenHeight < 1) return;
  float a = devWidth / devHeight;
  float b = static_cast<float>(device.screenWidth) / static_cast<float>(device.screenHeight);
  // A 720 x 1280 design gives a = 0.5625 and a 720 x 1440 screen b = 0.5: with isWidthScale an
  // orthographic size of 5 becomes 5.625, which keeps the visible width.
  if (isWidthScale ? !(b < a) : !(b > a)) return;
  if (camera->orthographic)
    camera->orthographicSize = a * camera->orthographicSize / b;
  else
    camera->fieldOfView = a * camera->fieldOfView * offetValue / b;
}

void GameCamera::OnTimer(const engine::Variant&) {
  ++timerTimes;
  if (timerTimes > AppConst::GameCameraTimerTimes) {
    RemoveTimer();
    return;
  }
  if (static_cast<float>(engine().device().screenWidth) == preWidth) return;
  OnSet();
  RemoveTimer();
}

void GameCamera::RemoveTimer() {
  TimerManager::RemoveTimer(timerId);
  // 0 means no timer runs; OnDestroy tests for it.
  timerId = 0;
}
