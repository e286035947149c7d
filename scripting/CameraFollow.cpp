#include "scripting/CameraFollow.h"

#include <algorithm>

#include "engine/Engine.h"

void CameraFollow::FixedUpdate() {
  if (!isFollow) return;
  engine::SceneObject* target = followTr.get();
  if (target == nullptr) return warning_.Warn(*this, "CameraFollow", "no followTr");
  float t =
      std::clamp(followSpeed * static_cast<float>(engine().clock().fixedDeltaTime()), 0.0f, 1.0f);
  engine::Vec3 goal = target->LocalPosition() + offset;
  engine::Vec3 p = gameObject().LocalPosition();
  // All the way lands on the goal exactly, whatever the rounding of the steps.
  gameObject().SetLocalPosition(t >= 1 ? goal : p + (goal - p) * t);
}
