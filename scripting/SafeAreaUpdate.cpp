/*
 * Watches the device's screen state and passes changes on to the registered panels. Panels add
 * themselves under an id, and OnUpdate compares, stores the new state and then calls them.
 */
#include "scripting/SafeAreaUpdate.h"

#include <vector>

#include "core/TimerManager.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "scripting/SafeAreaMono.h"

namespace Halvern {

std::shared_ptr<SafeAreaUpdate> SafeAreaUpdate::inst;

uint32_t SafeAreaUpdate::AddSafeMono(SafeAreaMono& theItem) {
  ++tempId;
  allSafeMono[tempId] = engine::Ref<SafeAreaMono>(theItem);
  return tempId;
}

void SafeAreaUpdate::RemoveSafeMono(uint32_t id) { allSafeMono.erase(id); }

void SafeAreaUpdate::OnUpdate() {
  engine::Engine* e = Util::engine();
  if (e == nullptr) return;
  const engine::Device& device = e->device();
  ScreenSize size{device.screenWidth, device.screenHeight};
  if (device.safeArea == LastSafeArea && size == LastScreenSize &&
      device.orientation == LastOrientation)
    return;
  // Stored before the walk, because the panels read LastSafeArea back from this watcher.
  LastScreenSize = size;
  LastOrientation = device.orientation;
  LastSafeArea = device.safeArea;
  // A panel's application may destroy panels or register new ones: walk a copy.
  std::vector<engine::Ref<SafeAreaMono>> panels;
  for (auto& [id, panel] : allSafeMono) panels.push_back(panel);
  // A panel destroyed during the walk leaves an empty reference and is skipped; one registered
  // meanwhile applies the area itself in its Start.
  for (auto& ref : panels)
    if (SafeAreaMono* panel = ref.get()) panel->ApplySafeArea();
}

void SafeAreaUpdate::Add() {
  inst = std::make_shared<SafeAreaUpdate>();
  TimerManager::AddUpdateTimer(inst);
}

// Ends the per-frame calls but leaves inst set, so a panel that starts later still finds this
// watcher and its last safe area.
void SafeAreaUpdate::Remove() {
  if (inst) TimerManager::RemoveUpdateTimer(inst);
}

}  // namespace Halvern
