/*
 * Exposes Manager to scripts as an engine component with its Init and Release methods.
 */
#include "core/Manager.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"

void RegisterManager(binding::State& state) {
  binding::Class<Manager>(state, "", "Manager")
      .Base<engine::Component>()
      .Method("Init", &Manager::Init)
      .Method("Release", &Manager::Release);
}
