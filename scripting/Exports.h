#pragma once

#include <vector>

namespace binding {
class State;
}

// Script registrations of the engine types the scripts use and of the classes that
// live in core/ and scripting/. The program lists every registration (app/ScriptExports).
void RegisterEngineTypes(binding::State& state);
// Vector3, Vector2, Camera, Renderer, colliders and contact records, Animator, AnimationClip,
// the legacy Animation (with GetAniState), its states and curves.
void RegisterSceneTypes(binding::State& state);
void RegisterManager(binding::State& state);
void RegisterAppConst(binding::State& state);
void RegisterLuaManager(binding::State& state);
void RegisterUtil(binding::State& state);
void RegisterTimerManager(binding::State& state);
void RegisterUiTypes(binding::State& state);
void RegisterLuaBehaviour(binding::State& state);
void RegisterLanguageText(binding::State& state);
void RegisterPanelManager(binding::State& state);
void RegisterSoundManager(binding::State& state);
// The event forwarders, the joystick and the scene effects.
void RegisterLuaUIPointCustom(binding::State& state);
void RegisterAnimatonEventForLua(binding::State& state);
void RegisterClickCollision2DEvent(binding::State& state);
void RegisterClickCollisionEvent(binding::State& state);
void RegisterCollision2DEvent(binding::State& state);
void RegisterCollisionEvent(binding::State& state);
void RegisterRichTextLinkClick(binding::State& state);
void RegisterUIEventCallBack(binding::State& state);
void RegisterUIJoystick(binding::State& state);
void RegisterCameraFollow(binding::State& state);
void RegisterMaterialOffset(binding::State& state);
void RegisterMaterialFollowOffset(binding::State& state);
void RegisterRigidBodyCustom(binding::State& state);
void RegisterCurveData(binding::State& state);

// Those in the order the program registers them; tests of them take the same list.
inline std::vector<void (*)(binding::State&)> ForwarderAndEffectExports() {
  return {RegisterLuaUIPointCustom,
          RegisterAnimatonEventForLua,
          RegisterClickCollision2DEvent,
          RegisterClickCollisionEvent,
          RegisterCollision2DEvent,
          RegisterCollisionEvent,
          RegisterRichTextLinkClick,
          RegisterUIEventCallBack,
          RegisterUIJoystick,
          RegisterCameraFollow,
          RegisterMaterialOffset,
          RegisterMaterialFollowOffset,
          RegisterRigidBodyCustom,
          RegisterCurveData};
}
