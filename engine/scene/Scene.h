#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Engine;

// The objects of the running game: top-level objects in order, the frame's
// hook lists, and the queue of deferred destructions.
class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }

  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // By path ("Canvas/UIRoot", from the top level) or, without "/", the first active
  // object of that name, depth first.
  SceneObject* Find(std::string_view nameOrPath) const;
  // The first object active in the hierarchy with that tag, depth first in scene order.
  SceneObject* FindWithTag(std::string_view tag) const;
  size_t rootCount() const { return roots_.size(); }
  SceneObject& root(size_t index) const { return *roots_[index]; }

  // Destruction runs at the end of the frame.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Keeps the object's top-level ancestor across scene loads.
  void DontDestroyOnLoad(SceneObject& object);
  // Queues every top-level object that is not kept for destruction.
  void UnloadObjects();
  // Destroys everything now (shutdown).
  void DestroyAllNow();
  // Destroys one object and its subtree now, running their destruction hooks. While hooks
  // run the destruction is queued like Destroy instead: the hook on the stack (or one below
  // it) may belong to the doomed tree. A tree still being loaded has run no hook and goes now.
  void DestroyImmediate(SceneObject& object);

  // Marks a span in which hooks run (one hook, a whole frame): an immediate destruction
  // asked for inside it is queued.
  class DispatchScope {
   public:
    explicit DispatchScope(Scene& scene) : scene_(scene) { ++scene_.dispatching_; }
    ~DispatchScope() { --scene_.dispatching_; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    Scene& scene_;
  };

  // Frame phases, called by the engine.
  void RunStarts();
  void RunUpdate();
  void RunLateUpdate();
  void RunFixedUpdate();
  void FlushDestroyed();

  // Building from files: objects made while loading wait for ActivateLoaded.
  void BeginLoading(SceneObject& object) { object.loading_ = true; }
  void ActivateLoaded(const std::vector<SceneObject*>& tops);

 private:
  friend class SceneObject;
  friend class Component;

  class HookList {
   public:
    void Add(Component* c, int& slot);
    void Remove(int& slot);
    template <class F>
    void Run(F&& call);

   private:
    void Compact(int slotIndex);
    std::vector<Component*> items_;
    size_t holes_ = 0;
    int iterating_ = 0;
    int slotIndex_ = 0;
    friend class Scene;
  };

  template <class F>
  void Guarded(Component& c, const char* hook, F&& call);
  void Activate(Component& c);
  void Deactivate(Component& c);
  void PropagateActive(SceneObject& object, bool active);
  void Register(Component& c);
  void Unregister(Component& c);
  void DestroyObjectNow(SceneObject& object);
  void DestroyComponentNow(Component& c);
  // OnDisable and OnDestroy of a component that is not being destroyed yet; false otherwise.
  bool RunDestructionHooks(Component& c);
  std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(SceneObject& object);
  void ActivateTree(SceneObject& object);
  std::vector<Component*> CollectLoaded(SceneObject& object);

  Engine& engine_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  HookList update_, lateUpdate_, fixedUpdate_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<SceneObject>> pendingObjectDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  int dispatching_ = 0;
  int32_t lastInstanceId_ = 0;
};

}  // namespace engine
