/*
 * Scrolls a texture by adding speed times frame time to curOffset, using the property id and
 * material that Start resolved.
 */
#include "scripting/MaterialOffset.h"

#include <cmath>

#include "engine/Engine.h"
#include "scripting/internal/OffsetMaterial.h"

void MaterialOffset::Start() {
  offsetId = engine::Shader::PropertyToID(offsetName);
  followm = OffsetMaterial(*this, "MaterialOffset", follow.get(), isSharedMaterial, warning_);
}

void MaterialOffset::Update() {
  if (!isOffset || followm == nullptr) return;
  float dt = static_cast<float>(engine().clock().deltaTime());
  curOffset = curOffset + followSpeed * dt;
  // Only values above 1 wrap: a negative speed runs below 0.
  if (curOffset.x > 1) curOffset.x = std::fmod(curOffset.x, 1.0f);
  // Wrapping keeps the sum small: 1.25 becomes 0.25, while exactly 1 stays 1.
  if (curOffset.y > 1) curOffset.y = std::fmod(curOffset.y, 1.0f);
  followm->SetTextureOffset(offsetId, curOffset);
}
