#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

struct lua_State;

namespace binding {

namespace internal {
struct Box;
// The box at `index` when it is a userdata made by this layer, else null.
Box* ToBox(lua_State* L, int index);
// True when the value at `index` is one of our objects of class `target` or a
// subclass, alive or not: what lets a bound function's form fit.
bool IsInstance(lua_State* L, int index, const std::type_info& target);
// The object at `index` as `target` (the engine::Object* of engine objects, else a
// pointer to `target`); null when it is no object of ours of that class. Throws
// ArgError ("SceneObject used after destroy") for one of that class that is gone.
void* TakeInstance(lua_State* L, int index, const std::type_info& target);
// TakeInstance that also throws for the wrong class ("SceneObject expected, got Texture").
void* CheckInstance(lua_State* L, int index, const std::type_info& target);
// A pointer from TakeInstance or CheckInstance as a T*.
template <class T>
T* InstanceAs(void* p) {
  if constexpr (std::is_base_of_v<engine::Object, T>)
    return static_cast<T*>(static_cast<engine::Object*>(p));
  else
    return static_cast<T*>(p);
}
// Shared ownership held by the box at `index` (already checked); throws for engine-owned ones.
const std::shared_ptr<void>& SharedOwner(lua_State* L, int index);
// Pushes the one userdata of an engine-owned object (weakly held), nil when null or gone.
void PushEngineObject(lua_State* L, engine::Object* object, std::type_index staticType);
// Pushes the one userdata holding a shared object; `ptr` is the engine::Object* of
// engine objects, else the object as `type`.
void PushShared(lua_State* L, std::shared_ptr<void> owner, void* ptr, std::type_index type,
                std::type_index dynamicType);
}  // namespace internal

// The object at `index` as a T; see internal::CheckInstance for the checks.
template <class T>
T* Check(lua_State* L, int index) {
  return internal::InstanceAs<T>(internal::CheckInstance(L, index, typeid(T)));
}

// A shared object at `index`, sharing the userdata's ownership.
template <class T>
std::shared_ptr<T> CheckShared(lua_State* L, int index) {
  T* p = Check<T>(L, index);
  return std::shared_ptr<T>(internal::SharedOwner(L, index), p);
}

// Engine-owned objects: held weakly by their userdata.
template <class T>
void PushObject(lua_State* L, T* object) {
  static_assert(std::is_base_of_v<engine::Object, T>, "only engine objects are held weakly");
  engine::Object* base = object;
  internal::PushEngineObject(L, base, typeid(T));
}

template <class T>
void PushObject(lua_State* L, const engine::Ref<T>& ref) {
  PushObject(L, ref.get());
}

// Shared objects (assets, plain host objects): the userdata shares ownership.
template <class T>
void PushObject(lua_State* L, std::shared_ptr<T> object) {
  if constexpr (std::is_base_of_v<engine::Object, T>) {
    engine::Object* base = object.get();
    std::type_index dynamic =
        object ? std::type_index(typeid(*object)) : std::type_index(typeid(T));
    internal::PushShared(L, std::move(object), base, typeid(T), dynamic);
  } else {
    void* p = object.get();
    internal::PushShared(L, std::move(object), p, typeid(T), typeid(T));
  }
}

}  // namespace binding
