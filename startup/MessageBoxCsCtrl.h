#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/ui/UiEvent.h"
#include "startup/BaseCtrl.h"
#include "startup/MessageBoxCsPanel.h"

// Drives the message box: title, message, OK and optionally Cancel, each button closing
// the box before its callback runs with the shared parameter. The payload in
// PanelData.data is {OK callback, message, parameter, OK only, Cancel callback}.
class MessageBoxCsCtrl : public BaseCtrl {
 public:
  engine::Ref<MessageBoxCsPanel> view;
  ObjectCallback okCallBack;
  ObjectCallback cancleCallBack;
  engine::Variant parameter;

  // Accepts a MessageBoxCsPanel whose references are all set.
  bool SetView(BaseWindow* view) override;
  void RegisterEvent() override;
  void RemoveEvent() override;
  void Open() override;

  void OnOkClick();
  void OnCancelClick();

 private:
  void CloseAndCall(ObjectCallback MessageBoxCsCtrl::*callback);

  engine::ui::ListenerId okListener_ = 0;
  engine::ui::ListenerId cancelListener_ = 0;
};
