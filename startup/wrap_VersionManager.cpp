/*
 * Makes VersionManager callable from scripts: the version check, the model queries and the
 * managers it holds. Most methods are bound directly; the two that return an optional text go
 * through TextOrNil, so a script tests the result against nil.
 */
#include "scripting/binding/Binding.h"
#include "startup/Exports.h"
#include "startup/VersionManager.h"

namespace {

// Copies the text into the Variant, so the result does not depend on the optional, which is a
// temporary in both callers. An empty text stays a text and does not become nil.
engine::Variant TextOrNil(const std::optional<std::string>& text) {
  return text ? engine::Variant(*text) : engine::Variant();
}

}  // namespace

// The check's own handlers (the boxes' buttons, the failure report) stay unreachable.
void RegisterVersionManager(binding::State& state) {
  binding::Class<VersionManager>(state, "", "VersionManager")
      .Base<Manager>()
      .Method("UpdateVersion", &VersionManager::UpdateVersion)
      .Method("OnUpdateOkClick", &VersionManager::OnUpdateOkClick)
      .Method("OnModelUpdateCancelClick", &VersionManager::OnModelUpdateCancelClick)
      .Method("CancelUpdateModel", &VersionManager::CancelUpdateModel)
      .Method("IsInstallVersion", &VersionManager::IsInstallVersion)
      .Method("IsLastVersion", &VersionManager::IsLastVersion)
      .Method("GetInstalledModel", &VersionManager::GetInstalledModel)
      .Method("GetVersion", [](VersionManager& m,
                               const std::string& model) { return TextOrNil(m.GetVersion(model)); })
      .Method("GetCurUpdataModel",
              [](VersionManager& m) { return TextOrNil(m.GetCurUpdataModel()); })
      .Method("DeleteModel", &VersionManager::DeleteModel)
      .Field("luaManager", &VersionManager::luaManager)
      .Field("uiManager", &VersionManager::uiManager)
      .Field("downloadManager", &VersionManager::downloadManager);
}
