/*
 * Finds the canvases of a scene and flattens what lies under them into drawing order. Both walks
 * skip an inactive or dying object together with its whole subtree.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {

bool Shown(const SceneObject& o) { return !o.isBeingDestroyed() && o.activeSelf(); }

void FindCanvases(SceneObject& o, std::vector<Canvas*>& out) {
  if (!Shown(o)) return;
  if (Canvas* c = o.GetComponent<Canvas>(); c != nullptr && c->isActiveAndEnabled()) {
    out.push_back(c);
    // Stops at the outermost active canvas. A disabled canvas does not stop the walk, so an
    // enabled one below it is still found.
    return;
  }
  for (size_t i = 0; i < o.childCount(); ++i) FindCanvases(o.child(i), out);
}

void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
  if (!Shown(o)) return;
  out.push_back(&o);
  for (size_t i = 0; i < o.childCount(); ++i) Collect(o.child(i), out);
}

}  // namespace

std::vector<Canvas*> UiTree::Canvases(const Scene& scene) {
  std::vector<Canvas*> out;
  for (size_t i = 0; i < scene.rootCount(); ++i) FindCanvases(scene.root(i), out);
  // A stable sort keeps scene order among equal sorting orders.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

std::vector<SceneObject*> UiTree::VisibleObjects(const Scene& scene) {
  std::vector<SceneObject*> out;
  for (Canvas* c : Canvases(scene)) Collect(c->gameObject(), out);
  return out;
}

}  // namespace engine::ui
