#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;
struct ComponentInfo;
struct Device;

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

  // Placement. Each object maps its local space into its parent's by its local position,
  // rotation (Euler degrees: about z, then x, then y) and scale; the world is the top of
  // that chain. An interface object (one with a rect) has its pivot as its local origin and
  // its rect decides its local position (see engine/ui/RectTransform.h); the top object of
  // a rect chain (the canvas) covers the screen: its space is screen pixels, or, for a
  // canvas shown by a camera, the camera's view plane at the canvas's plane distance.
  Vec3 LocalPosition() const;
  void SetLocalPosition(Vec3 position);
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 point) const;
  Vec3 InverseTransformPoint(Vec3 point) const;
  // Rotation and scale, no translation.
  Vec3 TransformVector(Vec3 vector) const;
  Vec3 InverseTransformVector(Vec3 vector) const;
  // Rotation only; the world directions of the local axes.
  Vec3 TransformDirection(Vec3 direction) const;
  Vec3 InverseTransformDirection(Vec3 direction) const;
  Vec3 forward() const { return TransformDirection({0, 0, 1}); }
  Vec3 WorldPosition() const;
  // Moves the object so its local origin lands at `position` (nothing for a canvas).
  void SetWorldPosition(Vec3 position);
  // The world rotation as a pure rotation matrix, and as Euler angles.
  Matrix4x4 WorldRotation() const;
  Vec3 WorldEulerAngles() const;
  // Turns the object so its world rotation is `angles`, solving its local rotation for its
  // parent's (nothing for a canvas, which turns with its camera).
  void SetWorldEulerAngles(Vec3 angles);
  // The product of the local scales along the chain (exact without rotations).
  Vec3 WorldScale() const;

  SceneObject* parent() const { return parent_; }
  // True for the object itself and for its descendants.
  bool IsChildOf(const SceneObject& ancestor) const;
  size_t childCount() const { return children_.size(); }
  SceneObject& child(size_t index) const { return *children_[index]; }
  // Moves the object under `parent` (top level when null) as its last child. Keeping the
  // world placement, its local position, rotation and scale are solved for the new parent
  // (an interface object keeps its rectangle on screen, see RectTransform::SetParent).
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
  // The object's own and its descendants' components of type T, depth first (each object
  // before its children); objects inactive in the hierarchy only with `includeInactive`.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // The first T on the object or its ancestors, nearest first; objects inactive in the
  // hierarchy only with `includeInactive`.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_)
      if (includeInactive || o->activeInHierarchy())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  size_t componentCount() const { return components_.size(); }
  Component& component(size_t index) const { return *components_[index]; }
  // Calls `call` with each component of the object taking H, in order. The list is taken
  // first, as calls may add or destroy components: one added waits for the next time, one
  // destroyed, disabled or made inactive before its turn is skipped.
  template <class H, class Call>
  void ForEachLiveComponent(Call call) const {
    std::vector<Ref<Component>> receivers;
    receivers.reserve(components_.size());
    for (auto& c : components_) receivers.emplace_back(*c);
    for (auto& ref : receivers) {
      Component* c = ref.get();
      if (c == nullptr || c->isBeingDestroyed() || !c->isActiveAndEnabled()) continue;
      if (H* h = dynamic_cast<H*>(c)) call(*h);
    }
  }

  bool isBeingDestroyed() const { return destroying_; }
  bool keptAcrossLoads() const { return kept_; }
  bool isLoading() const { return loading_; }

 private:
  friend class Scene;

  void Attach(std::unique_ptr<Component> component, uint8_t hooks);
  const Device& device() const;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (destroying_ || (!includeInactive && !activeInHierarchy())) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isBeingDestroyed()) out.push_back(t);
    for (auto& child : children_) child->CollectInChildren(out, includeInactive);
  }
  PlacementStep LocalStep() const;
  // The steps from the top of the chain down to this object.
  std::vector<PlacementStep> Chain() const;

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
