#pragma once

#include "core/Manager.h"

namespace Norvane {

// Owns the Lua state of the game's scripts. Its creation hook is empty: Init never runs.
class LuaManager : public Manager {
 public:
  void Awake() override {}
};

}  // namespace Norvane
