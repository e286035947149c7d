#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// Engine-owned: a scroll view. Its position is normalized: (0, 0) the lower-left end of
// the content, (1, 1) the upper-right; each axis is kept within 0..1.
class ScrollRect : public Component {
 public:
  bool horizontal = true;
  bool vertical = true;

  Vec2 normalizedPosition() const { return position_; }
  // Clamps each axis and runs the listeners when the position changes.
  void SetNormalizedPosition(Vec2 position);
  UiEvent<Vec2>& onValueChanged() { return onValueChanged_; }

 private:
  Vec2 position_{0, 1};  // starts at the top
  UiEvent<Vec2> onValueChanged_;
};

}  // namespace engine::ui
