#pragma once

#include "assets/ResourceManager.h"
#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"
#include "scripting/LuaManager.h"
#include "startup/ConfigManager.h"
#include "startup/UIManager.h"

namespace Norvane {

// Carries the shell from "StartGame" to the running game scripts.
class GameManager : public Manager {
 public:
  engine::Ref<ResourceManager> resManager;
  engine::Ref<LuaManager> luaManager;
  engine::Ref<UIManager> uiManager;
  engine::Ref<ConfigManager> configManager;
  void inject(const engine::Injector& in) {
    in.Fill(resManager);
    in.Fill(luaManager);
    in.Fill(uiManager);
    in.Fill(configManager);
  }
};

}  // namespace Norvane
