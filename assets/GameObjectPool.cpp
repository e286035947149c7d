/*
 * Fills a pool with template copies at construction and then moves them between the stack and
 * their users. The constructor and ReturnObjectToPool both push through AddObjectToPool, while
 * NextAvailableObject pops from the back. made_ lists the copies built here whether pooled or
 * handed out, which lets a return be checked for origin.
 */
#include "assets/GameObjectPool.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "core/Util.h"
#include "engine/scene/Scene.h"

namespace Norvane {

GameObjectPool::GameObjectPool(std::string poolName,
                               std::shared_ptr<engine::Template> poolObjectPrefab,
                               int32_t initialCount, int32_t maxSize, engine::SceneObject& poolRoot)
    : maxSize(maxSize),
      poolSize(initialCount),
      poolName(std::move(poolName)),
      poolRoot(poolRoot),
      poolObjectPrefab(std::move(poolObjectPrefab)) {
  engine::Scene& scene = poolRoot.scene();
  try {
    for (int32_t i = 0; i < initialCount; ++i) {
      engine::SceneObject* copy =
          this->poolObjectPrefab ? this->poolObjectPrefab->Instantiate(scene.engine()) : nullptr;
      if (copy == nullptr)
        throw std::runtime_error("the template of pool " + this->poolName + " is gone");
      // Recorded before it is pooled, so the catch block also destroys this copy when
      // AddObjectToPool throws.
      made_.emplace_back(copy);
      AddObjectToPool(*copy);
    }
  } catch (...) {
    for (auto& copy : made_)
      if (copy) scene.DestroyImmediate(*copy);
    throw;
  }
}

engine::SceneObject* GameObjectPool::NextAvailableObject() {
  while (!availableObjStack.empty()) {
    engine::SceneObject* po = availableObjStack.back().get();
    availableObjStack.pop_back();
    // The second test catches a copy whose reference still resolves although its destruction has
    // begun.
    if (po == nullptr || po->isBeingDestroyed()) continue;
    po->SetActive(true);
    return po;
  }
  Util::LogWarning("No object available & cannot grow pool: " + poolName);
  return nullptr;
}

void GameObjectPool::ReturnObjectToPool(const std::string& name, engine::SceneObject* po) {
  if (name != poolName) {
    Util::LogError(fmt::format("Trying to add object to incorrect pool {0} ", poolName));
    return;
  }
  if (po == nullptr || po->isBeingDestroyed()) {
    Util::LogError("Trying to add a missing object to pool " + poolName);
    return;
  }
  if (!Made(*po)) {
    Util::LogError("Trying to add an object that pool " + poolName + " did not make");
    return;
  }
  // A copy on the stack twice would be handed to two users at once.
  if (std::find(availableObjStack.begin(), availableObjStack.end(), po) !=
      availableObjStack.end()) {
    Util::LogError("Trying to add an object to pool " + poolName + " that is already in it");
    return;
  }
  AddObjectToPool(*po);
}

void GameObjectPool::AddObjectToPool(engine::SceneObject& po) {
  po.SetActive(false);
  availableObjStack.emplace_back(po);
  po.SetParent(poolRoot.get(), false);
}

bool GameObjectPool::Made(const engine::SceneObject& po) {
  // References to destroyed copies are null by now and are dropped here, so made_ shrinks to the
  // live ones.
  std::erase_if(made_, [](const auto& copy) { return !copy; });
  return std::find(made_.begin(), made_.end(), &po) != made_.end();
}

}  // namespace Norvane
