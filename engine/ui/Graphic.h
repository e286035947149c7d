#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {

// Engine-owned: an interface element that is drawn. Those marked as raycast targets
// receive pointer events (see EventSystem).
class Graphic : public Component {
 public:
  bool raycastTarget = true;

  void Awake() override;
};

}  // namespace engine::ui
