#pragma once

#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// Engine-owned: a value between a minimum and a maximum, left to right. The value is
// always kept within the range; pressing or dragging on the slider sets it from the
// pointer's position across the slider's rectangle.
class Slider : public Selectable, public PointerDownHandler, public DragHandler {
 public:
  Slider();

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  float value() const { return value_; }
  // The value's place in the range, 0 to 1 (0 for an empty range).
  float normalizedValue() const;

  // Clamps to the range and runs the listeners when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  void SetNormalizedValue(float fraction);
  // A new bound keeps the value within the range (running the listeners if it moves).
  void SetMinValue(float value);
  void SetMaxValue(float value);
  UiEvent<float>& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;

 private:
  float Clamp(float value) const;
  void SetFromPointer(Vec2 screenPoint);

  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
  UiEvent<float> onValueChanged_;
};

}  // namespace engine::ui
