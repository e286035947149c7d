/*
 * Clamps a new scroll position axis by axis, a NaN axis keeping its old value, and runs the
 * listeners only on a change.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
float Unit(float v, float fallback) { return std::isnan(v) ? fallback : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void ScrollRect::SetNormalizedPosition(Vec2 position) {
  Vec2 next{Unit(position.x, position_.x), Unit(position.y, position_.y)};
  if (next == position_) return;
  position_ = next;
  onValueChanged_.Invoke(position_);
}

}  // namespace engine::ui
