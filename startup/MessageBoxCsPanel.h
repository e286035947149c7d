#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "startup/BaseWindow.h"

// The message box's view: references into its template, set in the template.
// Engine-owned.
class MessageBoxCsPanel : public BaseWindow {
 public:
  engine::Ref<engine::ui::Button> okBtn;
  engine::Ref<engine::ui::Button> cancelBtn;
  engine::Ref<engine::ui::Text> contentLab;
  engine::Ref<engine::ui::Text> titleLab;
  engine::Ref<engine::ui::Text> okLab;
  engine::Ref<engine::ui::Text> cancleLab;

  // Every reference is set.
  bool IsComplete() const {
    return okBtn && cancelBtn && contentLab && titleLab && okLab && cancleLab;
  }
};
