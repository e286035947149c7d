#pragma once

#include "engine/core/Ref.h"
#include "startup/BaseCtrl.h"
#include "startup/ReleaseOrUpdatePanel.h"

// Keeps the progress panel open until the bundle manager switches to updated content
// ("OnBeforeInitRes"), then closes it.
class ReleaseOrUpdateCtrl : public BaseCtrl {
 public:
  engine::Ref<ReleaseOrUpdatePanel> view;

  bool SetView(BaseWindow* view) override;
  void RegisterEvent() override;
  void RemoveEvent() override;
  void Open() override {}

  void OnEndUpdateVersion();
};
