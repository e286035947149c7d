/*
 * Makes GameManager reachable from scripts under the name Norvane, with two methods, the manager
 * fields and a static flag. The flag goes through a getter and a setter, so scripts read and
 * change the same variable as the C++ code.
 */
#include "scripting/binding/Binding.h"
#include "startup/Exports.h"
#include "startup/GameManager.h"

using Norvane::GameManager;

void RegisterGameManager(binding::State& state) {
  binding::Class<GameManager>(state, "Norvane", "GameManager")
      .Base<Manager>()
      .Method("OnCommonUpdated", &GameManager::OnCommonUpdated)
      .Method("ReOpenLua", &GameManager::ReOpenLua)
      .StaticVar(
          "initialize", [] { return GameManager::initialize; },
          [](bool v) { GameManager::initialize = v; })
      .Field("resManager", &GameManager::resManager)
      .Field("luaManager", &GameManager::luaManager)
      .Field("uiManager", &GameManager::uiManager)
      .Field("configManager", &GameManager::configManager);
}
