#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/PersistentCall.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// A scene or template file that cannot be built; the message names what and where.
class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ComponentRegistry;

// Resolves references inside the file being built: {"ref": "Top/Child"} names an object,
// {"ref": "Top/Child", "component": "Text"} that object's first component of the type
// (component names need the registry). Null JSON resolves to null.
class ReferenceResolver {
 public:
  explicit ReferenceResolver(std::vector<SceneObject*> tops,
                             const ComponentRegistry* registry = nullptr)
      : tops_(std::move(tops)), registry_(registry) {}
  SceneObject* ResolveObject(const nlohmann::json& value) const;
  Component* ResolveComponent(const nlohmann::json& value) const;
  // The component when the reference names one, else the object.
  Object* ResolveEngineObject(const nlohmann::json& value) const;
  // A persistent call, as an interface event stores it:
  //   {"target": {"ref": "Panel", "component": "LuaBehaviour"}, "method": "OnClickEvent",
  //    "argument": {"ref": "Panel/Ok"}}
  // The method is one the target's type registered; "argument" is optional.
  PersistentCall ResolvePersistentCall(const nlohmann::json& value) const;

 private:
  std::vector<SceneObject*> tops_;
  const ComponentRegistry* registry_;
};

using FieldSetter =
    std::function<void(Component&, const nlohmann::json&, const ReferenceResolver&)>;

// What a copy of an object tree maps: each original object and component to its copy.
// References to things outside the copied tree stay as they are.
class CloneMap {
 public:
  void Add(const SceneObject& original, SceneObject& copy) { objects_[&original] = &copy; }
  void Add(const Component& original, Component& copy) { components_[&original] = &copy; }
  SceneObject* Map(SceneObject* original) const {
    auto it = objects_.find(original);
    return it == objects_.end() ? original : it->second;
  }
  Component* Map(Component* original) const {
    auto it = components_.find(original);
    return it == components_.end() ? original : it->second;
  }
  // A scene object or a component, whichever the object is.
  Object* Map(Object* original) const {
    if (auto* object = dynamic_cast<SceneObject*>(original)) return Map(object);
    if (auto* component = dynamic_cast<Component*>(original)) return Map(component);
    return original;
  }

 private:
  std::unordered_map<const SceneObject*, SceneObject*> objects_;
  std::unordered_map<const Component*, Component*> components_;
};

// Copies a field's value onto a copy of its component.
template <class F>
struct FieldCopier {
  static F Copy(const F& value, const CloneMap&) { return value; }
};
template <>
struct FieldCopier<Ref<SceneObject>> {
  static Ref<SceneObject> Copy(const Ref<SceneObject>& value, const CloneMap& map) {
    return Ref<SceneObject>(map.Map(value.get()));
  }
};
template <class C>
requires std::is_base_of_v<Component, C>
struct FieldCopier<Ref<C>> {
  static Ref<C> Copy(const Ref<C>& value, const CloneMap& map) {
    return Ref<C>(static_cast<C*>(map.Map(static_cast<Component*>(value.get()))));
  }
};
template <>
struct FieldCopier<Ref<Object>> {
  static Ref<Object> Copy(const Ref<Object>& value, const CloneMap& map) {
    return Ref<Object>(map.Map(value.get()));
  }
};
template <>
struct FieldCopier<PersistentCall> {
  static PersistentCall Copy(const PersistentCall& call, const CloneMap& map) {
    return {FieldCopier<Ref<Component>>::Copy(call.target, map), call.method,
            FieldCopier<Ref<Object>>::Copy(call.argument, map)};
  }
};
template <class E>
struct FieldCopier<std::vector<E>> {
  static std::vector<E> Copy(const std::vector<E>& values, const CloneMap& map) {
    std::vector<E> out;
    out.reserve(values.size());
    for (const E& v : values) out.push_back(FieldCopier<E>::Copy(v, map));
    return out;
  }
};

using ComponentCopier = std::function<void(const Component&, Component&, const CloneMap&)>;

struct ComponentInfo {
  std::string name;
  std::type_index type = typeid(void);
  uint8_t hooks = 0;
  std::function<std::unique_ptr<Component>()> create;
  std::unordered_map<std::string, FieldSetter> fields;
  std::unordered_map<std::string, PersistentMethod> methods;
  // Carry a component's state onto its copy (ObjectCloner): one per field, and the extra
  // state that file fields do not name.
  std::vector<ComponentCopier> copiers;
};

// Turns a JSON field value into a member's type.
template <class F, class = void>
struct FieldDecoder;

namespace detail {
[[noreturn]] void FieldTypeError(const char* expected, const nlohmann::json& got);
template <class T>
T DecodeNumber(const nlohmann::json& v, const char* what) {
  if (!v.is_number()) FieldTypeError(what, v);
  if constexpr (std::is_floating_point_v<T>) {
    // A value beyond the member's range would not convert.
    double d = v.get<double>();
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      FieldTypeError("a number within range", v);
  }
  return v.get<T>();
}
}  // namespace detail

template <>
struct FieldDecoder<bool> {
  static bool Decode(const nlohmann::json& v, const ReferenceResolver&) {
    if (!v.is_boolean()) detail::FieldTypeError("a boolean", v);
    return v.get<bool>();
  }
};
template <class N>
struct FieldDecoder<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
  static N Decode(const nlohmann::json& v, const ReferenceResolver&) {
    if constexpr (std::is_integral_v<N>) {
      if (!v.is_number_integer()) detail::FieldTypeError("an integer", v);
      return v.get<N>();
    } else {
      return detail::DecodeNumber<N>(v, "a number");
    }
  }
};
template <>
struct FieldDecoder<std::string> {
  static std::string Decode(const nlohmann::json& v, const ReferenceResolver&) {
    if (!v.is_string()) detail::FieldTypeError("a string", v);
    return v.get<std::string>();
  }
};
template <>
struct FieldDecoder<Vec2> {
  static Vec2 Decode(const nlohmann::json& v, const ReferenceResolver&);
};
template <>
struct FieldDecoder<Vec3> {
  static Vec3 Decode(const nlohmann::json& v, const ReferenceResolver&);
};
template <>
struct FieldDecoder<Ref<SceneObject>> {
  static Ref<SceneObject> Decode(const nlohmann::json& v, const ReferenceResolver& r) {
    return Ref<SceneObject>(r.ResolveObject(v));
  }
};
// An object or a component, whichever the reference names.
template <>
struct FieldDecoder<Ref<Object>> {
  static Ref<Object> Decode(const nlohmann::json& v, const ReferenceResolver& r) {
    return Ref<Object>(r.ResolveEngineObject(v));
  }
};
template <class C>
struct FieldDecoder<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static Ref<C> Decode(const nlohmann::json& v, const ReferenceResolver& r) {
    SceneObject* o = r.ResolveObject(v);
    if (o == nullptr) return {};
    C* c = o->GetComponent<C>();
    if (c == nullptr) throw SceneFileError("reference " + v.dump() + " has no such component");
    return Ref<C>(c);
  }
};
template <class E>
struct FieldDecoder<std::vector<E>> {
  static std::vector<E> Decode(const nlohmann::json& v, const ReferenceResolver& r) {
    if (v.is_null()) return {};
    if (!v.is_array()) detail::FieldTypeError("an array", v);
    std::vector<E> out;
    for (auto& item : v) out.push_back(FieldDecoder<E>::Decode(item, r));
    return out;
  }
};

template <class T>
class ComponentBuilder {
 public:
  explicit ComponentBuilder(ComponentInfo& info) : info_(info) {}

  // `member` may be declared in a base class of T.
  template <class F, class B>
  requires std::is_base_of_v<B, T> ComponentBuilder& Field(std::string name, F B::*member) {
    info_.fields[std::move(name)] = [member](Component& c, const nlohmann::json& v,
                                             const ReferenceResolver& r) {
      static_cast<T&>(c).*member = FieldDecoder<F>::Decode(v, r);
    };
    info_.copiers.push_back([member](const Component& from, Component& to, const CloneMap& map) {
      static_cast<T&>(to).*member = FieldCopier<F>::Copy(static_cast<const T&>(from).*member, map);
    });
    return *this;
  }

  // State that a copy of the component carries beyond its fields (what setters set).
  ComponentBuilder& Copy(std::function<void(const T& from, T& to, const CloneMap&)> copy) {
    info_.copiers.push_back(
        [copy = std::move(copy)](const Component& from, Component& to, const CloneMap& map) {
          copy(static_cast<const T&>(from), static_cast<T&>(to), map);
        });
    return *this;
  }

  ComponentBuilder& Setter(
      std::string name,
      std::function<void(T&, const nlohmann::json&, const ReferenceResolver&)> set) {
    info_.fields[std::move(name)] = [set = std::move(set)](Component& c, const nlohmann::json& v,
                                                           const ReferenceResolver& r) {
      set(static_cast<T&>(c), v, r);
    };
    return *this;
  }

  // A method that persistent calls in scene files may name.
  ComponentBuilder& Method(std::string name, std::function<void(T&, Object*)> call) {
    info_.methods[std::move(name)] = [call = std::move(call)](Component& c, Object* argument) {
      call(static_cast<T&>(c), argument);
    };
    return *this;
  }

 private:
  ComponentInfo& info_;
};

// Component types by name: factories and field setters for scene and template files, and
// the copiers that copies of live objects use.
class ComponentRegistry {
 public:
  template <class T>
  ComponentBuilder<T> Register(std::string name) {
    auto info = std::make_unique<ComponentInfo>();
    info->name = name;
    info->type = typeid(T);
    info->hooks = HookMaskOf<T>();
    info->create = [] { return std::make_unique<T>(); };
    ComponentInfo& ref = *info;
    byType_[ref.type] = &ref;
    byName_[std::move(name)] = std::move(info);
    return ComponentBuilder<T>(ref);
  }

  const ComponentInfo* Find(std::string_view name) const;
  const ComponentInfo* Find(std::type_index type) const;

 private:
  std::unordered_map<std::string, std::unique_ptr<ComponentInfo>> byName_;
  std::unordered_map<std::type_index, ComponentInfo*> byType_;
};

}  // namespace engine
