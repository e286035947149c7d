/*
 * Moves an object along a ballistic path computed from the jump's start and its elapsed time, not
 * from the previous frame's position. Jump records the start values, and Update evaluates the
 * path, checks the height alarm and then advances the time.
 */
#include "scripting/RigidBodyCustom.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Engine.h"

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
}

void RigidBodyCustom::Start() { myTr = engine::Ref<engine::SceneObject>(gameObject()); }

void RigidBodyCustom::Jump(engine::Vec3 direction, float initialSpeed) {
  jumpTime = 0;
  startPos = Placement().LocalPosition();
  startDirection = direction;
  startSpeed = initialSpeed;
  isJump = true;
}

void RigidBodyCustom::SetYLimitCall(float limit, binding::LuaFunction call) {
  isYLimit = true;
  yLimitValue = limit;
  yLimitCall.Set(std::move(call));
}

void RigidBodyCustom::Update() {
  if (isStart) {
    // Placed before Jump, which takes the current local position as its start.
    Placement().SetLocalPosition({0, 5, 0});
    Jump(tempDirection, tempInitialSpeed);
    isStart = false;
  }
  if (!isJump) return;
  float t = jumpTime;
  float keep = 1 - std::min(airResistance, 1.0f);
  // At t = 1 with speed 10 and resistance 0.5, s is 5; an elevation of 30 degrees then lifts by
  // 2.5, less half the gravity.
  float s = t * startSpeed * std::pow(keep, t);
  float e = startDirection.x * kRadiansPerDegree;
  float h = startDirection.y * kRadiansPerDegree;
  float y = startPos.y + (s * std::sin(e) + t * t * (gravity * -0.5f));
  std::exception_ptr failure;
  if (isYLimit && yLimitCall.alive() && y < yLimitValue) {
    // Runs before the new position is written, and a StopJump made in it takes effect from the
    // next frame.
    try {
      yLimitCall.Call();
      isYLimit = false;
    } catch (...) {
      failure = std::current_exception();
    }
  }
  float x = startPos.x + s * std::cos(e) * std::sin(h);
  float z = s * std::cos(e) * std::cos(h) + startPos.z;
  Placement().SetLocalPosition({x, y, z});
  jumpTime += static_cast<float>(engine().clock().deltaTime());
  if (failure) std::rethrow_exception(failure);
}
