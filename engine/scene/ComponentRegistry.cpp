/*
 * Turns JSON from scene and template files into vectors, live object pointers and bound calls, and
 * looks up registered component types. ResolveObject walks a path to an object; ResolveComponent
 * builds on it to pick a component by type name, and ResolvePersistentCall builds on that to bind
 * a registered method. Input that does not fit raises SceneFileError with the offending JSON or
 * name in its message.
 */
#include "engine/scene/ComponentRegistry.h"

namespace engine {

namespace detail {
void FieldTypeError(const char* expected, const nlohmann::json& got) {
  throw SceneFileError(std::string("expected ") + expected + ", got " + got.dump());
}
}  // namespace detail

namespace {
std::vector<float> Floats(const nlohmann::json& v, size_t count) {
  if (!v.is_array() || v.size() != count)
    throw SceneFileError("expected an array of " + std::to_string(count) + " numbers, got " +
                         v.dump());
  std::vector<float> out;
  for (auto& n : v) {
    out.push_back(detail::DecodeNumber<float>(n, "a number"));
  }
  return out;
}
}  // namespace

Vec2 FieldDecoder<Vec2>::Decode(const nlohmann::json& v, const ReferenceResolver&) {
  auto f = Floats(v, 2);
  return {f[0], f[1]};
}

Vec3 FieldDecoder<Vec3>::Decode(const nlohmann::json& v, const ReferenceResolver&) {
  auto f = Floats(v, 3);
  return {f[0], f[1], f[2]};
}

SceneObject* ReferenceResolver::ResolveObject(const nlohmann::json& value) const {
  if (value.is_null()) return nullptr;
  if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string())
    throw SceneFileError("expected a reference {\"ref\": \"path\"}, got " + value.dump());
  std::string path = value["ref"].get<std::string>();
  size_t slash = path.find('/');
  // Without a slash, npos makes top the whole path.
  std::string top = path.substr(0, slash);
  // "Panel/Ok" looks for a top named Panel, then for its child path Ok. Tops may share a name, so
  // one without the child does not end the search.
  for (SceneObject* o : tops_) {
    if (o->name() != top) continue;
    if (slash == std::string::npos) return o;
    if (SceneObject* found = o->FindChild(std::string_view(path).substr(slash + 1))) return found;
  }
  throw SceneFileError("reference to a missing object: " + path);
}

Component* ReferenceResolver::ResolveComponent(const nlohmann::json& value) const {
  SceneObject* object = ResolveObject(value);
  if (object == nullptr) return nullptr;
  if (!value.contains("component") || !value["component"].is_string())
    throw SceneFileError(
        "expected a component reference {\"ref\": \"path\", \"component\": "
        "\"Type\"}, got " +
        value.dump());
  std::string name = value["component"].get<std::string>();
  // Without a registry every component name counts as unknown.
  const ComponentInfo* info = registry_ ? registry_->Find(name) : nullptr;
  if (info == nullptr) throw SceneFileError("unknown component type \"" + name + "\"");
  for (size_t i = 0; i < object->componentCount(); ++i) {
    Component& c = object->component(i);
    // The type must match exactly; a component of a derived class is passed over.
    if (std::type_index(typeid(c)) == info->type) return &c;
  }
  throw SceneFileError("reference " + value.dump() + " has no such component");
}

Object* ReferenceResolver::ResolveEngineObject(const nlohmann::json& value) const {
  // Null and plain object references go on to ResolveObject.
  if (value.is_object() && value.contains("component")) return ResolveComponent(value);
  return ResolveObject(value);
}

PersistentCall ReferenceResolver::ResolvePersistentCall(const nlohmann::json& value) const {
  if (!value.is_object() || !value.contains("target") || !value.contains("method") ||
      !value["method"].is_string())
    throw SceneFileError("expected a call {\"target\": reference, \"method\": name}, got " +
                         value.dump());
  Component* target = ResolveComponent(value["target"]);
  if (target == nullptr) throw SceneFileError("a call needs a target: " + value.dump());
  std::string method = value["method"].get<std::string>();
  // ResolveComponent has already thrown if the registry is missing or the type is unregistered, so
  // neither pointer is checked here.
  const ComponentInfo* info = registry_->Find(std::type_index(typeid(*target)));
  auto found = info->methods.find(method);
  if (found == info->methods.end())
    throw SceneFileError(info->name + " has no method \"" + method + "\" to call");
  Ref<Object> argument;
  // The argument may name an object or a component, and stays an empty Ref when the key is absent.
  if (value.contains("argument")) argument = Ref<Object>(ResolveEngineObject(value["argument"]));
  return PersistentCall{Ref<Component>(target), found->second, argument};
}

const ComponentInfo* ComponentRegistry::Find(std::string_view name) const {
  // The map is keyed by std::string, so the view is copied for the lookup.
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentInfo* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

}  // namespace engine
