/*
 * Passes the canvas's own object to RectTransform::EnsureRect when the component awakes.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Canvas::Awake() { RectTransform::EnsureRect(gameObject()); }

}  // namespace engine::ui
