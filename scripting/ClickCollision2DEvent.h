#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "scripting/LuaFunctionSlot.h"
#include "scripting/internal/OnceWarning.h"

// Engine-owned: each frame in which a scene tap begins (Util::IsCanClickSceneObj), turns the
// pointer position into a world point through myCamera and hands the object of the 2D
// collider there to onClick. Without a camera it warns once and skips the taps.
class ClickCollision2DEvent : public engine::Component {
 public:
  engine::Ref<engine::Camera> myCamera;
  LuaFunctionSlot onClick;

  void SetOnClickFunc(binding::LuaFunction luaf) { onClick.Set(std::move(luaf)); }

  void Update() override;
  void OnDestroy() override { onClick.Release(); }

 private:
  OnceWarning warning_;
};
