#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "scripting/internal/OnceWarning.h"

// Engine-owned: at each fixed step, moves its object's local position towards followTr's
// local position + offset by followSpeed x the step's time (at most all the way). A missing
// target skips the step (one warning).
class CameraFollow : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> followTr;
  bool isFollow = true;
  float followSpeed = 2;
  engine::Vec3 offset{};

  void FixedUpdate() override;

 private:
  OnceWarning warning_;
};
