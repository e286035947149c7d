/*
 * Ties a texture offset to the movement of a target object. Start resolves the property id, the
 * material and the target's starting position; Update measures from that position, so errors do
 * not add up over the frames.
 */
#include "scripting/MaterialFollowOffset.h"

#include <cmath>

#include "scripting/internal/OffsetMaterial.h"

void MaterialFollowOffset::Start() {
  offsetId = engine::Shader::PropertyToID(offsetName);
  followm = OffsetMaterial(*this, "MaterialFollowOffset", follow.get(), isSharedMaterial, warning_);
  if (engine::SceneObject* t = target.get()) {
    startPos = t->WorldPosition();
    started_ = true;
  } else {
    warning_.Warn(*this, "MaterialFollowOffset", "no target");
  }
}

void MaterialFollowOffset::Update() {
  if (!isOffset || followm == nullptr || !started_) return;
  engine::SceneObject* t = target.get();
  if (t == nullptr) return warning_.Warn(*this, "MaterialFollowOffset", "the target is gone");
  engine::Vec3 p = t->WorldPosition();
  // The remainder keeps the sign of the movement: offsets lie in (-1, 1).
  if (!isJustX) curOffset.y = std::fmod((p.y - startPos.y) * followSpeed.y, 1.0f);
  // With a speed of 0.5, a movement of 2.5 gives 1.25 and so 0.25; a movement of -2.5 gives -0.25.
  curOffset.x = std::fmod((p.x - startPos.x) * followSpeed.x, 1.0f);
  followm->SetTextureOffset(offsetId, curOffset);
}
