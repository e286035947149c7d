#pragma once

namespace binding {
class State;
}

// Script registrations of the engine types the scripts use and of the classes that
// live in core/ and scripting/. The program lists every registration (app/ScriptExports).
void RegisterEngineTypes(binding::State& state);
// Vector3, Camera, Animator and AnimationClip, which Util's scene operations take and give.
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
