#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;
struct ComponentInfo;

// Engine-owned: a node of the scene tree with a transform, children in sibling
// order and components in addition order. Created and destroyed through Scene.
class SceneObject : public Object {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  Scene& scene() const { return *scene_; }
  // Unique among the objects of its scene and never reused, so a key made of it cannot
  // come to mean a later object.
  int32_t GetInstanceID() const { return instanceId_; }

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Vec3 WorldPosition() const;
  Vec3 WorldScale() const;

  SceneObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  SceneObject& child(size_t index) const { return *children_[index]; }
  // Moves the object under `parent` (top level when null) as its last child.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // A descendant by relative path ("Panel/OkBtn"), or null.
  SceneObject* FindChild(std::string_view path) const;
  // The full path from the top of the scene ("Canvas/UIRoot").
  std::string Path() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component), HookMaskOf<T>());
    return ref;
  }
  Component& AddComponent(const ComponentInfo& info);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isBeingDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isBeingDestroyed()) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy())
      if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  size_t componentCount() const { return components_.size(); }
  Component& component(size_t index) const { return *components_[index]; }

  bool isBeingDestroyed() const { return destroying_; }
  bool keptAcrossLoads() const { return kept_; }
  bool isLoading() const { return loading_; }

 private:
  friend class Scene;

  void Attach(std::unique_ptr<Component> component, uint8_t hooks);

  Scene* scene_;
  int32_t instanceId_ = 0;
  SceneObject* parent_ = nullptr;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool loading_ = false;  // built from a file, hooks wait until the whole tree is there
  bool destroying_ = false;
  bool destroyQueued_ = false;
  bool kept_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
