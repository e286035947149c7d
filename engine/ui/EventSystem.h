#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Scene;
}

namespace engine::ui {

// Engine-owned: turns the pointer into interface events. Each frame it reads the
// input snapshot; tests and tools may also call PointerDown/PointerMove/PointerUp.
//
// The target of a pointer is the topmost raycast target under it: a live Graphic with
// raycastTarget set whose rectangle holds the point, on an object active in the
// hierarchy under a live canvas; drawing order decides (later siblings over earlier,
// children over parents, higher-sorting canvases over lower). An event goes to the
// nearest object, from the target upwards, with a live component taking it.
//
// A click follows a down and an up on the same click handler, unless a drag of another
// object began in between. A drag begins once the pointer has moved dragThreshold
// pixels from where it went down.
class EventSystem : public Component {
 public:
  static constexpr int kMousePointerId = -1;
  float dragThreshold = 10;

  void Update() override;

  // The topmost raycast target at a screen point; empty when the interface has none there.
  Ref<SceneObject> Raycast(Vec2 screenPoint) const;
  // Whether the pointer (its last known position) is over the interface.
  bool IsPointerOverGameObject() const;
  // Whether the pointer with that id is over the interface now: a finger id reads its
  // touch in this frame's input (false when that finger is not on the screen), -1 the mouse.
  bool IsPointerOverGameObject(int pointerId) const;
  // The first live event system of the scene, or null.
  static EventSystem* current(const Scene& scene);

  void PointerDown(Vec2 screenPoint);
  void PointerMove(Vec2 screenPoint);
  void PointerUp(Vec2 screenPoint);
  bool pointerHeld() const { return held_; }

 private:
  Ref<SceneObject> press_;  // took the down, gets the up
  Ref<SceneObject> click_;  // the click handler pressed
  Ref<SceneObject> drag_;   // the drag handler pressed
  Vec2 pressPosition_{};
  Vec2 position_{};
  bool known_ = false;  // the pointer has been seen
  bool held_ = false;
  bool dragging_ = false;
};

}  // namespace engine::ui
