#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"

namespace engine {
struct Device;
class SceneObject;
}  // namespace engine

namespace engine::ui {

// Layout of interface objects (those whose transform has a rect). Screen pixels,
// origin at the lower-left corner, y up.
//
// An element's rectangle in its parent's local space: the anchors pick a region of
// the parent's rectangle (0..1 on each axis) and the offsets move its lower-left and
// upper-right corners. The element's local scale then scales it, and everything
// under it, about its pivot. The top object of a chain of rect objects (the canvas)
// covers the screen, whatever its own placement.
//
// Interface objects are placed by their rect only: their transform's localPosition
// is not read; use LocalPosition/SetLocalPosition here.
class RectTransform {
 public:
  // The rectangle on screen; none for an object without a rect.
  static std::optional<Rect> ScreenRect(const SceneObject& object, const Device& device);
  // The rectangle in the parent's local space, as the anchors and offsets place it.
  static std::optional<Rect> LocalRect(const SceneObject& object, const Device& device);
  // A screen point in the same space as LocalRect; none without a rect or at zero scale.
  static std::optional<Vec2> ScreenToLocal(const SceneObject& object, const Device& device,
                                           Vec2 screenPoint);

  // The pivot's position relative to the parent's pivot (z from the transform).
  static Vec3 LocalPosition(const SceneObject& object, const Device& device);
  // Moves the element by shifting both offsets, keeping its size and anchors.
  static void SetLocalPosition(SceneObject& object, const Device& device, Vec3 position);

  // Makes the object the last child of `parent` (top level when null; an object already
  // under `parent` keeps its sibling index, as SceneObject::SetParent does). Keeping the
  // world placement, an interface object keeps its rectangle on screen, its scale and its
  // rotation: its offsets, local scale and local rotation are solved for the new parent.
  static void SetParent(SceneObject& object, SceneObject* parent, const Device& device,
                        bool worldPositionStays = true);

  // The placement of the top of a rect chain (a canvas): screen pixels with the origin at its
  // pivot, or, for a canvas shown by a camera, the camera's view plane at the canvas's plane
  // distance, scaled so the canvas fills the view.
  static PlacementStep CanvasStep(const SceneObject& top, const Device& device);

  // The object's rect, made with default values when it has none.
  static RectPlacement& EnsureRect(SceneObject& object);
};

}  // namespace engine::ui
