/*
 * Builds scene copies from the stored tree through SceneLoader and hands back the first top-level
 * object it reports.
 */
#include "engine/bundle/Template.h"

#include "engine/scene/SceneLoader.h"

namespace engine {

SceneObject* Template::Instantiate(Engine& engine, SceneObject* parent) const {
  if (IsDestroyed()) return nullptr;
  auto tops = SceneLoader::Instantiate(engine, tree_, parent);
  return tops.empty() ? nullptr : tops.front();
}

}  // namespace engine
