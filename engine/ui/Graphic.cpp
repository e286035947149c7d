/*
 * Passes the graphic's own object to RectTransform::EnsureRect when the component awakes.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Graphic::Awake() { RectTransform::EnsureRect(gameObject()); }

}  // namespace engine::ui
