#include "app/ScriptExports.h"

#include "accounts/Exports.h"
#include "assets/Exports.h"
#include "net/Exports.h"
#include "scripting/Exports.h"
#include "startup/Exports.h"

void RegisterLuaHelper(binding::State& state);

std::vector<Norvane::LuaManager::Export> ScriptExports() {
  using Export = Norvane::LuaManager::Export;
  // Bases before their subclasses; LuaHelper after the managers it hands out.
  std::vector<Export> exports = {
      RegisterEngineTypes,  RegisterUiTypes,      RegisterSceneTypes,   RegisterManager,
      RegisterUtil,         RegisterAppConst,     RegisterTimerManager, RegisterLuaManager,
      RegisterLuaBehaviour, RegisterLanguageText, RegisterPanelManager, RegisterSoundManager,
  };
  for (Export e : ForwarderAndEffectExports()) exports.push_back(e);
  for (Export e :
       {RegisterResourceManager, RegisterConfigManager, RegisterGameManager, RegisterVersionManager,
        RegisterDownloadManager, RegisterByteBuffer, RegisterSocketClient, RegisterNetworkManager,
        RegisterStoreLogin, RegisterAntiAddictionTool, RegisterGameBoxLogin, RegisterPortalLogin,
        RegisterLuaHelper})
    exports.push_back(e);
  return exports;
}
