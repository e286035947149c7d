#include "app/ScriptExports.h"

#include "accounts/Exports.h"
#include "assets/Exports.h"
#include "assets/ResourceManager.h"
#include "core/AppConst.h"
#include "core/TimerManager.h"
#include "net/ByteBuffer.h"
#include "net/Exports.h"
#include "net/NetworkManager.h"
#include "scripting/Exports.h"
#include "scripting/LuaHelper.h"
#include "scripting/PanelManager.h"
#include "scripting/SoundManager.h"
#include "startup/ConfigManager.h"
#include "startup/Exports.h"
#include "startup/GameManager.h"
#include "startup/VersionManager.h"

void RegisterLuaHelper(binding::State& state);

namespace {

// The shell types that LuaHelper.GetType knows by their full names.
void RegisterTypeNames(binding::State&) {
  using namespace Norvane;
  LuaHelper::RegisterType("Manager", typeid(Manager));
  LuaHelper::RegisterType("TimerManager", typeid(TimerManager));
  LuaHelper::RegisterType("ConfigManager", typeid(ConfigManager));
  LuaHelper::RegisterType("VersionManager", typeid(VersionManager));
  LuaHelper::RegisterType("Norvane.AppConst", typeid(AppConst));
  LuaHelper::RegisterType("Norvane.ResourceManager", typeid(ResourceManager));
  LuaHelper::RegisterType("Norvane.LuaManager", typeid(LuaManager));
  LuaHelper::RegisterType("Norvane.PanelManager", typeid(PanelManager));
  LuaHelper::RegisterType("Norvane.SoundManager", typeid(SoundManager));
  LuaHelper::RegisterType("Norvane.GameManager", typeid(GameManager));
  LuaHelper::RegisterType("Norvane.NetworkManager", typeid(NetworkManager));
  LuaHelper::RegisterType("Norvane.ByteBuffer", typeid(ByteBuffer));
}

}  // namespace

std::vector<Norvane::LuaManager::Export> ScriptExports() {
  // Bases before their subclasses; LuaHelper after the managers it hands out.
  return {
      RegisterEngineTypes,     RegisterSceneTypes,
      RegisterManager,         RegisterUtil,
      RegisterAppConst,        RegisterTimerManager,
      RegisterLuaManager,      RegisterScriptManagers,
      RegisterResourceManager, RegisterConfigManager,
      RegisterGameManager,     RegisterVersionManager,
      RegisterDownloadManager, RegisterByteBuffer,
      RegisterSocketClient,    RegisterNetworkManager,
      RegisterStoreLogin,      RegisterAntiAddictionTool,
      RegisterGameBoxLogin,    RegisterPortalLogin,
      RegisterLuaHelper,       RegisterTypeNames,
  };
}
