#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "scripting/internal/OnceWarning.h"

namespace Norvane {
class LuaManager;
}

// Engine-owned: reports the keys A, D, W and S going down and up to the script function
// "Game.OnKeyPress", one code a frame (A 1 and 2, D 3 and 4, W 5 and 6, S 7 and 8): the
// first change in that key order; further changes follow on the next frames. A key's flag
// takes its new state only once the call has returned. The Lua host comes from the service
// context, looked up again each frame until it is found; until then nothing is reported.
class KeyTest : public engine::Component {
 public:
  bool isADown = false;
  bool isDDown = false;
  bool isWDown = false;
  bool isSDown = false;
  engine::Ref<Norvane::LuaManager> luaManager;

  void Start() override;
  void Update() override;

 private:
  OnceWarning warning_;
};
