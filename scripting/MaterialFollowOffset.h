#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "scripting/internal/OnceWarning.h"

// Engine-owned: moves a texture of follow's material with target: the offset is the
// target's world movement since the first frame times followSpeed, per axis, its remainder
// by 1 (y only when isJustX is false). offsetName, follow and isSharedMaterial are read once,
// before the first frame. Without a renderer, a material or a target then it warns once and
// does nothing; a target gone later skips the frames.
class MaterialFollowOffset : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;
  engine::Ref<engine::Renderer> follow;
  std::string offsetName = "_MainTex";
  bool isOffset = true;
  engine::Vec2 followSpeed{};
  bool isJustX = true;
  bool isSharedMaterial = true;
  int32_t offsetId = 0;
  std::shared_ptr<engine::Material> followm;
  engine::Vec2 curOffset{};
  engine::Vec3 startPos{};

  void Start() override;
  void Update() override;

 private:
  OnceWarning warning_;
  bool started_ = false;  // the target was there before the first frame
};
