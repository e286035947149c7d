#pragma once

namespace engine {

class Engine;
class SceneObject;

// Copies a live object tree, as a template is copied: the copy's objects keep the
// originals' names, tags, layers, active flags and local placement, and their components
// of registered types (ComponentRegistry) with the registered state; references inside
// the tree point into the copy, those outside stay. Components of types the registry does
// not know are not copied (a warning names them). The whole copy exists before its first
// creation hook runs.
class ObjectCloner {
 public:
  // The copy goes under `parent` (top level when null) as its last child.
  static SceneObject& Clone(Engine& engine, const SceneObject& original, SceneObject* parent);
};

}  // namespace engine
