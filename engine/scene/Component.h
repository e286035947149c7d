#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class Engine;
class Scene;
class SceneObject;

// Per-frame hooks a component class overrides; only those put it on the frame's lists.
enum HookBits : uint8_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4 };

// Engine-owned: a component lives on one scene object and dies with it.
// Hooks: Awake (creation), OnEnable/OnDisable, Start (once, before its first
// frame), Update, LateUpdate, FixedUpdate, OnDestroy. Hooks are public so the
// engine can tell which ones a class overrides.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& gameObject() const { return *owner_; }
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }
  bool isBeingDestroyed() const { return destroying_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDestroy() {}

  // Runs the routine's first step now; later steps are resumed by the frame.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle routine);
  void StopAllRoutines();

 private:
  friend class Scene;
  friend class SceneObject;

  SceneObject* owner_ = nullptr;
  uint8_t hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool destroying_ = false;
  int slots_[3] = {-1, -1, -1};
};

template <class T>
constexpr uint8_t HookMaskOf() {
  static_assert(std::is_base_of_v<Component, T>);
  uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    mask |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    mask |= kHookFixedUpdate;
  return mask;
}

}  // namespace engine
