#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "scripting/LuaFunctionSlot.h"
#include "scripting/internal/OnceWarning.h"

// Engine-owned: each frame in which a scene tap begins (Util::IsCanClickSceneObj), casts a
// ray from myCamera through the pointer position and hands the object of the 3D collider it
// hits within rayDis world units to onClick. Without a camera it warns once and skips the
// taps.
class ClickCollisionEvent : public engine::Component {
 public:
  engine::Ref<engine::Camera> myCamera;
  int32_t rayDis = 100;
  LuaFunctionSlot onClick;

  void SetOnClickFunc(binding::LuaFunction luaf) { onClick.Set(std::move(luaf)); }

  void Update() override;
  void OnDestroy() override { onClick.Release(); }

 private:
  OnceWarning warning_;
};
