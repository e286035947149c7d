#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "assets/GameObjectPool.h"
#include "core/Manager.h"
#include "engine/bundle/Template.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Norvane {

// Named pools of inactive copies of templates, all under one "ObjectPool" object beneath
// the manager's object. Engine-owned (a component); main thread only. Failures are error
// and warning lines (never gated) with a null result.
class ObjectPoolManager : public Manager {
 public:
  // The parent of every pooled copy, made under this manager's object on first use.
  engine::SceneObject* PoolRootObject();

  // Makes a pool of `initSize` copies and stores it under `poolName`, replacing a pool of
  // that name (whose copies stay where they are). Null, with an error line, when there is
  // no template or a copy cannot be made.
  std::shared_ptr<GameObjectPool> CreatePool(const std::string& poolName, int32_t initSize,
                                             int32_t maxSize,
                                             std::shared_ptr<engine::Template> prefab);
  std::shared_ptr<GameObjectPool> GetPool(const std::string& poolName) const;
  // A copy from the pool, activated, or null.
  engine::SceneObject* Get(const std::string& poolName);
  void ReleaseObj(const std::string& poolName, engine::SceneObject* go);

 private:
  engine::Ref<engine::SceneObject> m_PoolRootObject;
  std::map<std::string, std::shared_ptr<GameObjectPool>> m_GameObjectPools;
};

}  // namespace Norvane
