#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class ImmediateGui;
class Text;
}  // namespace engine::ui

// Engine-owned: the frame-rate overlay. Counts frames over windows of real time (not
// scaled, still running while the game is paused) and shows the rate of the last window:
// rounded on its label, or unrounded as an immediate-mode label when it has none.
class FpsWindow : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> fpsLab;
  float updateInterval = 0.5f;
  float lastInterval = 0;
  int32_t frames = 0;
  float fps = 0;
  engine::Rect fpsRect{0, 0, 100, 100};

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnGUI(engine::ui::ImmediateGui& gui);

 private:
  float RealTime() const;

  int drawer_ = 0;
};
