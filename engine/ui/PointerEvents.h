#pragma once

#include "engine/core/Math.h"

namespace engine::ui {

// One pointer event as the event system hands it over. Screen pixels, y up.
struct PointerEventData {
  Vec2 position;          // where the pointer is now
  Vec2 pressPosition;     // where it went down
  Vec2 delta;             // movement since the last event of this press
  bool dragging = false;  // a drag of this press is under way (a click that ends one says so)
};

// Components that take pointer events implement the interfaces they need. The event
// system gives each event to the nearest object, from the hit one upwards, that has
// a live component taking it.
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& event) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& event) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(const PointerEventData& event) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& event) = 0;
};

}  // namespace engine::ui
