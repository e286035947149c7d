#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {

// Engine-owned: the root of an interface tree. It covers the screen; canvases with a
// higher sorting order are drawn (and hit) over those with a lower one, equal orders
// in scene order.
class Canvas : public Component {
 public:
  int sortingOrder = 0;

  void Awake() override;
};

}  // namespace engine::ui
