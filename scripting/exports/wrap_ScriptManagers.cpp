/*
 * Binds the panel and sound managers under the Norvane name on top of Manager; PanelManager also
 * exposes its resManager.
 */
#include "scripting/Exports.h"
#include "scripting/PanelManager.h"
#include "scripting/SoundManager.h"
#include "scripting/binding/Binding.h"

void RegisterScriptManagers(binding::State& state) {
  binding::Class<Norvane::PanelManager>(state, "Norvane", "PanelManager")
      .Base<Manager>()
      .Field("resManager", &Norvane::PanelManager::resManager);
  binding::Class<Norvane::SoundManager>(state, "Norvane", "SoundManager").Base<Manager>();
}
