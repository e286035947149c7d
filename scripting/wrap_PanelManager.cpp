#include "scripting/Exports.h"
#include "scripting/PanelManager.h"
#include "scripting/binding/Binding.h"

using Norvane::PanelManager;

void RegisterPanelManager(binding::State& state) {
  binding::Class<PanelManager>(state, "Norvane", "PanelManager")
      .Base<Manager>()
      .Method(
          "CreatePanel",
          [](PanelManager& p, const std::string& name) {
            p.CreatePanel(name, binding::LuaFunction());
          },
          [](PanelManager& p, const std::string& name, const binding::LuaFunction& func) {
            p.CreatePanel(name, func);
          })
      .Method("ClosePanel", &PanelManager::ClosePanel)
      .Field("resManager", &PanelManager::resManager);
}
