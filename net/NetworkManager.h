#pragma once

#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"
#include "scripting/LuaManager.h"

namespace Norvane {

// The scripts' way to the game server and the hand-over of socket events to the main thread.
class NetworkManager : public Manager {
 public:
  engine::Ref<LuaManager> luaManager;
  void inject(const engine::Injector& in) { in.Fill(luaManager); }
};

}  // namespace Norvane
