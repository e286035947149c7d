/*
 * Turns pointer events into knob positions and an angle for scripts. The overloads taking a
 * pointer check for null and pass on to those taking a reference, which do the work. OnPointerDown
 * places the stick and resets the last reported angle, OnBeginDrag fixes the beginPos that OnDrag
 * measures from, and OnEndDrag only notifies, leaving the knob where it is.
 */
#include "scripting/FloatingJoystick.h"

#include <cmath>
#include <string>

#include "core/Util.h"

using engine::Vec3;
using engine::ui::PointerEventData;

void FloatingJoystick::Start() { Camera(); }

void FloatingJoystick::OnDestroy() {
  onDragFunc.Release();
  onBeginDragFuc.Release();
  onEndDragFuc.Release();
}

void FloatingJoystick::Warn(const char* problem) { warning_.Warn(*this, type_, problem); }

engine::Camera* FloatingJoystick::Camera() {
  if (engine::Camera* camera = uic.get()) return camera;
  try {
    uic = engine::Ref<engine::Camera>(Util::GetUICamera());
  } catch (const SceneLookupError&) {
    Warn("no interface camera");
    return nullptr;
  }
  return uic.get();
}

bool FloatingJoystick::Need(const engine::Ref<engine::SceneObject>& object, const char* name) {
  if (object) return true;
  Warn((std::string("no ") + name).c_str());
  return false;
}

Vec3 FloatingJoystick::WorldPoint(engine::Camera& camera, const PointerEventData& event) const {
  return camera.ScreenToWorldPoint({event.position.x, event.position.y, 0});
}

void FloatingJoystick::OnPointerDown(const PointerEventData& event) {
  engine::Camera* camera = Camera();
  if (camera == nullptr || !Need(parentTr, "parentTr") || !Need(joystickTr, "joystickTr") ||
      !Need(joystickPointTr, "joystickPointTr"))
    return;
  Vec3 p = WorldPoint(*camera, event);
  joystickTr->SetLocalPosition(parentTr->InverseTransformPoint(p));
  joystickPointTr->SetLocalPosition({0, 0, 0});
  // Far outside -pi to pi, so the first angle after a press differs by more than any ordinary
  // callFucDistance and is reported.
  preDirection = kUnreported;
}

void FloatingJoystick::OnBeginDrag(const PointerEventData& event) {
  engine::Camera* camera = Camera();
  if (camera == nullptr) return;
  beginPos = WorldPoint(*camera, event);
  onBeginDragFuc.Call();
}

void FloatingJoystick::OnDrag(const PointerEventData& event) {
  engine::Camera* camera = Camera();
  if (camera == nullptr || !Need(parentTr, "parentTr") || !Need(joystickPointTr, "joystickPointTr"))
    return;
  // Transformed as a vector, not a point, so parentTr's position plays no part in the result.
  Vec3 v = parentTr->InverseTransformVector(WorldPoint(*camera, event) - beginPos);
  float q = v.x * v.x + v.y * v.y;
  // Without movement in x or y there is no angle, and the division by length below would be by 0.
  if (q == 0) return;
  float length = std::sqrt(q);
  if (length > distance) {
    float m = v.Magnitude();
    Vec3 unit = m > 0.00001f ? Vec3{v.x / m, v.y / m, v.z / m} : Vec3{};
    joystickPointTr->SetLocalPosition(unit * distance);
  } else {
    joystickPointTr->SetLocalPosition(v);
  }
  // acos gives 0 to pi and the sign of y picks the half: (3, 4) has length 5 and gives acos(0.6),
  // about 0.93, while (3, -4) gives about -0.93.
  float a = std::acos(v.x / length);
  curDirection = v.y > 0 ? a : -a;
  // The difference is not wrapped around the circle: from 3.1 to -3.1 it counts as 6.2, though the
  // two directions are close.
  if (curDirection != preDirection && std::fabs(curDirection - preDirection) > callFucDistance) {
    onDragFunc.Call(curDirection);
    preDirection = curDirection;
  }
}

void FloatingJoystick::OnEndDrag(const PointerEventData&) { onEndDragFuc.Call(); }

namespace {
const char* const kNoRecord = "no pointer event record";
}

void FloatingJoystick::OnBeginDrag(const PointerEventData* event) {
  if (event == nullptr) return Warn(kNoRecord);
  OnBeginDrag(*event);
}

void FloatingJoystick::OnDrag(const PointerEventData* event) {
  if (event == nullptr) return Warn(kNoRecord);
  OnDrag(*event);
}

void FloatingJoystick::OnEndDrag(const PointerEventData* event) {
  if (event == nullptr) return Warn(kNoRecord);
  OnEndDrag(*event);
}

void FloatingJoystick::OnPointerDown(const PointerEventData* event) {
  if (event == nullptr) return Warn(kNoRecord);
  OnPointerDown(*event);
}
