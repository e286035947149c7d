#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "scripting/LuaFunctionSlot.h"

// Engine-owned: a scripted ballistic jump in its object's local space, one step a frame: the
// travelled distance t x startSpeed x (1 - airResistance)^t along startDirection (x: elevation,
// y: heading from +z towards +x, degrees) and gravity pulling down. A jump runs until StopJump;
// the height alarm, armed by SetYLimitCall, calls its function once the height falls below
// yLimitValue, then disarms. Setting isStart starts a test jump from (0, 5, 0) in the next
// frame. An air resistance above 1 counts as 1.
class RigidBodyCustom : public engine::Component {
 public:
  bool isUseGravity = false;        // stored only
  bool isUseAirResistance = false;  // stored only
  float gravity = 0;
  float airResistance = 0;
  bool isStart = false;
  engine::Vec3 tempDirection{};
  float tempInitialSpeed = 0;
  bool isYLimit = false;
  float yLimitValue = 0;
  LuaFunctionSlot yLimitCall;
  engine::Ref<engine::SceneObject> myTr;
  float jumpTime = 0;
  bool isJump = false;
  engine::Vec3 startPos{};
  float startSpeed = 0;
  engine::Vec3 startDirection{};

  // Starts a jump from the current local position (the own object's before the first frame).
  void Jump(engine::Vec3 direction, float initialSpeed);
  // The object stays where the last frame put it.
  void StopJump() { isJump = false; }
  void SetYIsLimit(bool limit) { isYLimit = limit; }
  void SetYLimitCall(float limit, binding::LuaFunction call);

  void Start() override;
  // An error of the alarm's function is raised after the frame's step is complete, so a
  // failing script does not freeze the jump; the alarm then stays armed.
  void Update() override;
  void OnDestroy() override { yLimitCall.Release(); }

 private:
  engine::SceneObject& Placement() { return myTr ? *myTr : gameObject(); }
};
