/*
 * Keeps pools by name and routes requests to them through GetPool. CreatePool builds the whole
 * pool before it touches the map, so a failed build leaves an earlier pool of that name in use.
 */
#include "assets/ObjectPoolManager.h"

#include <exception>

#include "core/Util.h"
#include "engine/scene/Scene.h"

namespace Norvane {

engine::SceneObject* ObjectPoolManager::PoolRootObject() {
  // The reference also reads as null once the root has been destroyed, and a new root is then
  // made.
  if (!m_PoolRootObject) {
    engine::SceneObject& root = scene().CreateObject("ObjectPool");
    root.SetParent(&gameObject(), true);
    // Set after the parenting, so scale and position are relative to the manager's object.
    root.transform().localScale = {1, 1, 1};
    root.transform().localPosition = {0, 0, 0};
    m_PoolRootObject = engine::Ref<engine::SceneObject>(root);
  }
  return m_PoolRootObject.get();
}

std::shared_ptr<GameObjectPool> ObjectPoolManager::CreatePool(
    const std::string& poolName, int32_t initSize, int32_t maxSize,
    std::shared_ptr<engine::Template> prefab) {
  if (prefab == nullptr) {
    Util::LogError("Cannot create pool " + poolName + " without a template");
    return nullptr;
  }
  std::shared_ptr<GameObjectPool> pool;
  try {
    pool = std::make_shared<GameObjectPool>(poolName, std::move(prefab), initSize, maxSize,
                                            *PoolRootObject());
  } catch (const std::exception& e) {
    Util::LogError("Cannot create pool " + poolName + ": " + e.what());
    return nullptr;
  }
  // Callers still holding the replaced pool's shared pointer keep that pool alive.
  m_GameObjectPools[poolName] = pool;
  return pool;
}

std::shared_ptr<GameObjectPool> ObjectPoolManager::GetPool(const std::string& poolName) const {
  auto it = m_GameObjectPools.find(poolName);
  return it == m_GameObjectPools.end() ? nullptr : it->second;
}

engine::SceneObject* ObjectPoolManager::Get(const std::string& poolName) {
  std::shared_ptr<GameObjectPool> pool = GetPool(poolName);
  if (pool == nullptr) {
    Util::LogError("Invalid pool name specified: " + poolName);
    return nullptr;
  }
  engine::SceneObject* result = pool->NextAvailableObject();
  // The pool has logged its own warning by now, so an exhausted pool gives two lines.
  if (result == nullptr)
    Util::LogWarning("No object available in pool. Consider setting fixedSize to false.: " +
                     poolName);
  return result;
}

void ObjectPoolManager::ReleaseObj(const std::string& poolName, engine::SceneObject* go) {
  std::shared_ptr<GameObjectPool> pool = GetPool(poolName);
  if (pool == nullptr) {
    Util::LogWarning("No pool available with name: " + poolName);
    return;
  }
  // The pool was stored under the name it was built with, so its name check matches unless the
  // public poolName was changed.
  pool->ReturnObjectToPool(poolName, go);
}

}  // namespace Norvane
