/*
 * Fits a panel to the safe area by setting its anchors as fractions of the screen. Start registers
 * with the current watcher and applies once; later calls to ApplySafeArea come from that watcher
 * until OnDestroy unregisters.
 */
#include "scripting/SafeAreaMono.h"

#include "core/Util.h"
#include "engine/Engine.h"
#include "scripting/SafeAreaUpdate.h"

namespace Halvern {

void SafeAreaMono::Start() {
  engine::SceneObject& own = gameObject();
  Panel = own.transform().rect ? engine::Ref<engine::SceneObject>(own) : nullptr;
  if (!Panel) {
    Util::LogError("Cannot apply safe area - no RectTransform found on " + own.name());
    scene().Destroy(own);
    return;
  }
  std::shared_ptr<SafeAreaUpdate> watcher = SafeAreaUpdate::inst;
  if (!watcher) {
    if (Util::isWarningOpen)
      Util::LogWarning("SafeAreaMono on '" + own.name() +
                       "': no safe-area watcher; call Util.AddSafeAreaUpdater first");
    return;
  }
  // Set before ApplySafeArea, which returns at once without a watcher. The weak reference does not
  // keep the watcher alive.
  watcher_ = watcher;
  theId = watcher->AddSafeMono(*this);
  ApplySafeArea();
}

void SafeAreaMono::OnDestroy() {
  // The id is valid only in the watcher that gave it, so the remembered one is used and not inst.
  if (auto watcher = watcher_.lock()) watcher->RemoveSafeMono(theId);
  watcher_.reset();
}

void SafeAreaMono::ApplySafeArea() {
  auto watcher = watcher_.lock();
  engine::SceneObject* panel = Panel.get();
  if (!watcher || panel == nullptr || !panel->transform().rect) return;
  const engine::Device& device = engine().device();
  if (device.screenWidth < 1 || device.screenHeight < 1) return;
  engine::Rect r = watcher->LastSafeArea;
  float w = static_cast<float>(device.screenWidth), h = static_cast<float>(device.screenHeight);
  // On a 1000 x 2000 screen, an area at (0, 100) of size 1000 x 1800 gives anchors (0, 0.05) and
  // (1, 0.95).
  engine::Vec2 min{r.x / w, r.y / h};
  engine::Vec2 max{(r.x + r.width) / w, (r.y + r.height) / h};
  // Written as negated comparisons so that NaN is turned away too.
  if (!(min.x >= 0) || !(min.y >= 0) || !(max.x >= 0) || !(max.y >= 0)) return;
  panel->transform().rect->anchorMin = min;
  panel->transform().rect->anchorMax = max;
}

}  // namespace Halvern
