#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Norvane {

class LuaManager;

// Gives the scripts their beats: the global functions FrameBeat(deltaTime) every frame,
// LateFrameBeat() after every frame and FixedStepBeat(fixedDeltaTime) at every fixed
// step, each when the scripts define it. Engine-owned, on the managers' object.
class LuaLooper : public engine::Component {
 public:
  static constexpr const char* kFrameBeat = "FrameBeat";
  static constexpr const char* kLateFrameBeat = "LateFrameBeat";
  static constexpr const char* kFixedStepBeat = "FixedStepBeat";

  void Attach(LuaManager& host);
  // No beat reaches the scripts after this.
  void Stop();

  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  engine::Ref<LuaManager> host_;
};

}  // namespace Norvane
