/*
 * Turns the engine's update hooks into script beats, passing the clock's step with the frame and
 * fixed ones. With no host, before Attach, after Stop or once the manager is gone, a hook does
 * nothing.
 */
#include "scripting/LuaLooper.h"

#include "engine/Engine.h"
#include "scripting/LuaManager.h"

namespace Norvane {

void LuaLooper::Attach(LuaManager& host) { host_ = engine::Ref<LuaManager>(host); }

void LuaLooper::Stop() { host_.reset(); }

void LuaLooper::Update() {
  if (LuaManager* host = host_.get()) {
    engine::Variant args[] = {engine().clock().deltaTime()};
    host->CallBeat(kFrameBeat, args);
  }
}

void LuaLooper::LateUpdate() {
  if (LuaManager* host = host_.get()) host->CallBeat(kLateFrameBeat, {});
}

void LuaLooper::FixedUpdate() {
  if (LuaManager* host = host_.get()) {
    engine::Variant args[] = {engine().clock().fixedDeltaTime()};
    host->CallBeat(kFixedStepBeat, args);
  }
}

}  // namespace Norvane
