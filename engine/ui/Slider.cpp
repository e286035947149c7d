/*
 * Keeps a value within two bounds and tells listeners when it moves. Pointer events become a
 * fraction of the rectangle's width, then a value, and end in SetValue like the other notifying
 * setters.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Slider::Slider() { LogErrorsOf(onValueChanged_); }

// The bounds may be reversed, and std::clamp needs them in order. NaN becomes the lower bound.
float Slider::Clamp(float value) const {
  if (std::isnan(value)) return std::min(minValue_, maxValue_);
  return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

float Slider::normalizedValue() const {
  if (minValue_ == maxValue_) return 0;
  // Reversed bounds work too: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetValue(float value) {
  float clamped = Clamp(value);
  // Also ends the loop when a listener sets the same value again.
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged_.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamp(value); }

void Slider::SetNormalizedValue(float fraction) {
  if (std::isnan(fraction)) return;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  SetValue(minValue_ + fraction * (maxValue_ - minValue_));
}

void Slider::SetMinValue(float value) {
  if (std::isnan(value)) return;
  minValue_ = value;
  SetValue(value_);
}

void Slider::SetMaxValue(float value) {
  if (std::isnan(value)) return;
  maxValue_ = value;
  SetValue(value_);
}

void Slider::SetFromPointer(Vec2 screenPoint) {
  if (!IsInteractable()) return;
  const Device& device = engine().device();
  auto rect = RectTransform::LocalRect(gameObject(), device);
  auto local = RectTransform::ScreenToLocal(gameObject(), device, screenPoint);
  // Both are in one local space, so the element's scale is already undone: x 150 in a rectangle
  // from 100, 200 wide, gives 0.25.
  if (!rect || !local || rect->width <= 0) return;
  SetNormalizedValue((local->x - rect->x) / rect->width);
}

void Slider::OnPointerDown(const PointerEventData& event) { SetFromPointer(event.position); }

void Slider::OnDrag(const PointerEventData& event) { SetFromPointer(event.position); }

}  // namespace engine::ui
