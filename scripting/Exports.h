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
void RegisterScriptManagers(binding::State& state);
