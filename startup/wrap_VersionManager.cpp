#include "scripting/binding/Binding.h"
#include "startup/Exports.h"
#include "startup/VersionManager.h"

void RegisterVersionManager(binding::State& state) {
  binding::Class<VersionManager>(state, "", "VersionManager")
      .Base<Manager>()
      .Field("luaManager", &VersionManager::luaManager)
      .Field("uiManager", &VersionManager::uiManager)
      .Field("downloadManager", &VersionManager::downloadManager);
}
