#include "startup/ReleaseOrUpdateCtrl.h"

#include "core/GameEvent2.h"
#include "core/Messenger.h"

bool ReleaseOrUpdateCtrl::SetView(BaseWindow* window) {
  auto* panel = dynamic_cast<ReleaseOrUpdatePanel*>(window);
  if (panel == nullptr) return false;
  view = panel;
  return true;
}

void ReleaseOrUpdateCtrl::RegisterEvent() {
  Messenger::AddListener(GameEvent2::OnBeforeInitRes, this,
                         &ReleaseOrUpdateCtrl::OnEndUpdateVersion);
}

void ReleaseOrUpdateCtrl::RemoveEvent() {
  Messenger::RemoveListener(GameEvent2::OnBeforeInitRes, this,
                            &ReleaseOrUpdateCtrl::OnEndUpdateVersion);
  view = nullptr;
}

void ReleaseOrUpdateCtrl::OnEndUpdateVersion() { Close(); }
