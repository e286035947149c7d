#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/IUpdateTimer.h"
#include "engine/core/Device.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Halvern {

class SafeAreaMono;

// The safe-area watcher: once per frame (from the timer manager's per-frame list) it
// compares the screen's safe area, size and orientation with the last ones seen and, on a
// change, has every registered panel apply the new safe area. Shared: the per-frame list
// and `inst` hold it; panels remember the watcher they registered with.
class SafeAreaUpdate : public IUpdateTimer {
 public:
  struct ScreenSize {
    int32_t width = 0, height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
  };

  // The watcher made last by Util.AddSafeAreaUpdater.
  static std::shared_ptr<SafeAreaUpdate> inst;

  engine::Rect LastSafeArea{};
  ScreenSize LastScreenSize{};
  engine::ScreenOrientation LastOrientation = engine::ScreenOrientation::AutoRotation;
  std::map<uint32_t, engine::Ref<SafeAreaMono>> allSafeMono;
  uint32_t tempId = 0;

  // Ids start at 1 and are never given again.
  uint32_t AddSafeMono(SafeAreaMono& theItem);
  // An id that is not registered changes nothing.
  void RemoveSafeMono(uint32_t id);
  void OnUpdate() override;

  // Util.AddSafeAreaUpdater and Util.RemoveSafeAreaUpdater.
  static void Add();
  static void Remove();

  static void ResetForTests() { inst.reset(); }
};

}  // namespace Halvern
