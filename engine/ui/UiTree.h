#pragma once

#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace engine::ui {

class Canvas;

// Walks what the interface shows. The pointers are for immediate use only.
class UiTree {
 public:
  // Live canvases at the top of interface trees (a canvas under another canvas belongs
  // to the outer one), in drawing order: by sorting order, equal orders in scene order.
  static std::vector<Canvas*> Canvases(const Scene& scene);
  // The objects active in the hierarchy under those canvases, in drawing order (a
  // parent before its children, siblings in order): later ones are drawn over earlier.
  static std::vector<SceneObject*> VisibleObjects(const Scene& scene);
};

}  // namespace engine::ui
