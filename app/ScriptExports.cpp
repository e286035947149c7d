#include "app/ScriptExports.h"

#include "accounts/Exports.h"
#include "assets/Exports.h"
#include "net/Exports.h"
#include "scripting/Exports.h"
#include "startup/Exports.h"

void RegisterLuaHelper(binding::State& state);

std::vector<Norvane::LuaManager::Export> ScriptExports() {
  // Bases before their subclasses; LuaHelper after the managers it hands out.
  return {
      RegisterEngineTypes,
      RegisterUiTypes,
      RegisterSceneTypes,
      RegisterManager,
      RegisterUtil,
      RegisterAppConst,
      RegisterTimerManager,
      RegisterLuaManager,
      RegisterLuaBehaviour,
      RegisterLanguageText,
      RegisterPanelManager,
      RegisterSoundManager,
      RegisterLuaUIPointCustom,
      RegisterAnimatonEventForLua,
      RegisterClickCollision2DEvent,
      RegisterClickCollisionEvent,
      RegisterCollision2DEvent,
      RegisterCollisionEvent,
      RegisterRichTextLinkClick,
      RegisterUIEventCallBack,
      RegisterUIJoystick,
      RegisterCameraFollow,
      RegisterMaterialOffset,
      RegisterMaterialFollowOffset,
      RegisterRigidBodyCustom,
      RegisterCurveData,
      RegisterResourceManager,
      RegisterConfigManager,
      RegisterGameManager,
      RegisterVersionManager,
      RegisterDownloadManager,
      RegisterByteBuffer,
      RegisterSocketClient,
      RegisterNetworkManager,
      RegisterStoreLogin,
      RegisterAntiAddictionTool,
      RegisterGameBoxLogin,
      RegisterPortalLogin,
      RegisterLuaHelper,
  };
}
