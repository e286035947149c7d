/*
 * Exposes LuaHelper's static functions to scripts, along with a small TypeHandle class whose
 * FullName can be read. The manager getters capture nothing and run GetComponent2 at the moment of
 * the call, so a script gets what the lookup yields then, not a pointer taken at registration.
 */
#include "app/ScriptExports.h"
#include "assets/ResourceManager.h"
#include "core/ServiceContext.h"
#include "net/NetworkManager.h"
#include "scripting/LuaHelper.h"
#include "scripting/PanelManager.h"
#include "scripting/SoundManager.h"
#include "scripting/binding/Binding.h"
#include "startup/ConfigManager.h"
#include "startup/GameManager.h"
#include "startup/VersionManager.h"

using namespace Norvane;

void RegisterLuaHelper(binding::State& state) {
  binding::Class<TypeHandle>(state, "", "TypeHandle").Var("FullName", [](const TypeHandle& t) {
    return t.fullName;
  });
  // The bound functions live in the state's core, so the core outlives every call.
  binding::Library(state, "Norvane", "LuaHelper", typeid(LuaHelper))
      .Static("GetType",
              [exports = &state.core()](const std::string& name) {
                // Scripts pass just the name and the captured core fills the first parameter,
                // which is why this entry is a lambda while OnCallLuaFunc and OnJsonCallFunc are
                // bound directly.
                return LuaHelper::GetType(*exports, name);
              })
      .Static("GetResManager", [] { return GetComponent2<ResourceManager>(); })
      .Static("GetSoundManager", [] { return GetComponent2<SoundManager>(); })
      .Static("GetNetManager", [] { return GetComponent2<NetworkManager>(); })
      .Static("GetPanelManager", [] { return GetComponent2<PanelManager>(); })
      .Static("GetVersionManager", [] { return GetComponent2<VersionManager>(); })
      .Static("GetConfigManager", [] { return GetComponent2<ConfigManager>(); })
      .Static("GetGameManager", [] { return GetComponent2<GameManager>(); })
      .Static("GetLuaManager", [] { return GetComponent2<LuaManager>(); })
      .Static("OnCallLuaFunc", &LuaHelper::OnCallLuaFunc)
      .Static("OnJsonCallFunc", &LuaHelper::OnJsonCallFunc);
}
