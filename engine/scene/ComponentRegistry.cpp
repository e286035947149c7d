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
  std::string top = path.substr(0, slash);
  for (SceneObject* o : tops_) {
    if (o->name() != top) continue;
    if (slash == std::string::npos) return o;
    if (SceneObject* found = o->FindChild(std::string_view(path).substr(slash + 1))) return found;
  }
  throw SceneFileError("reference to a missing object: " + path);
}

const ComponentInfo* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentInfo* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

}  // namespace engine
