#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/Template.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Norvane {

// Shared record of one pool: inactive copies of a template, made up front, handed out
// active (last in, first out) and taken back inactive under the pool's root. The pool
// never grows. It takes back only live copies it made itself, each once. Main thread only.
class GameObjectPool {
 public:
  int32_t maxSize = 0;
  int32_t poolSize = 0;
  std::string poolName;
  engine::Ref<engine::SceneObject> poolRoot;
  std::shared_ptr<engine::Template> poolObjectPrefab;
  std::vector<engine::Ref<engine::SceneObject>> availableObjStack;

  // Makes `initialCount` copies of the template at the top level and puts them into the
  // pool. Throws engine::SceneFileError (the tree does not build) or std::runtime_error
  // (the template is gone) when a copy cannot be made; the copies made so far are destroyed.
  GameObjectPool(std::string poolName, std::shared_ptr<engine::Template> poolObjectPrefab,
                 int32_t initialCount, int32_t maxSize, engine::SceneObject& poolRoot);
  GameObjectPool(const GameObjectPool&) = delete;
  GameObjectPool& operator=(const GameObjectPool&) = delete;

  // The copy put back last, activated; null (with a warning) when none is left. Copies
  // destroyed while pooled are skipped.
  engine::SceneObject* NextAvailableObject();
  // Takes the copy back when `name` is this pool's name; refuses (with an error line) any
  // other name, a null object, an object this pool did not make, and one already pooled.
  void ReturnObjectToPool(const std::string& name, engine::SceneObject* po);

 private:
  void AddObjectToPool(engine::SceneObject& po);
  bool Made(const engine::SceneObject& po);

  std::vector<engine::Ref<engine::SceneObject>> made_;
};

}  // namespace Norvane
