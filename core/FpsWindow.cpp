/*
 * Update() counts frames and turns them into a rate once per interval, which goes to the label if
 * there is one, or else is drawn by the callback registered while the component is enabled.
 */
#include "core/FpsWindow.h"

#include <fmt/format.h>

#include "core/internal/Rounding.h"
#include "engine/Engine.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Text.h"

float FpsWindow::RealTime() const { return static_cast<float>(engine().clock().RealTime()); }

void FpsWindow::OnEnable() {
  // The callback holds a Ref and checks it on each call, not a bare this.
  engine::Ref<FpsWindow> self(this);
  drawer_ = engine().gui().AddDrawer([self](engine::ui::ImmediateGui& gui) {
    if (FpsWindow* w = self.get()) w->OnGUI(gui);
  });
}

void FpsWindow::OnDisable() {
  engine().gui().RemoveDrawer(drawer_);
  drawer_ = 0;
}

void FpsWindow::Start() {
  lastInterval = RealTime();
  frames = 0;
}

void FpsWindow::Update() {
  ++frames;
  const float now = RealTime();
  // Strictly greater, so the divisor below is above zero even with updateInterval 0. For example,
  // 16 frames in 0.51 s give about 31.4, shown as "Fps:31".
  if (!(now > lastInterval + updateInterval)) return;
  fps = static_cast<float>(frames) / (now - lastInterval);
  frames = 0;
  lastInterval = now;
  if (engine::ui::Text* label = fpsLab.get())
    label->text = fmt::format("Fps:{:.0f}", Norvane::internal::RoundHalfEven(fps));
}

void FpsWindow::OnGUI(engine::ui::ImmediateGui& gui) {
  if (fpsLab) return;
  // The shortest text that reads back as the same single-precision number.
  gui.Label(fpsRect, fmt::format("Fps:{}", fps));
}
