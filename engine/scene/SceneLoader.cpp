/*
 * Turns scene JSON into live objects in two passes, then starts them. Builder::Build walks the
 * nodes recursively, creating objects in loading state and putting their components in pending_;
 * SetFields then decodes component fields, when the objects they may name all exist. Instantiate
 * runs both, destroys the tops made so far if anything throws, and otherwise hands them to
 * ActivateLoaded for the creation hooks. Malformed input is reported as SceneFileError, with the
 * place in the file added on the way.
 */
#include "engine/scene/SceneLoader.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

using json = nlohmann::json;

// A component whose fields wait for SetFields. `fields` points into the caller's JSON, which must
// outlive both passes, and is null when the entry has none.
struct PendingComponent {
  Component* component;
  const ComponentInfo* info;
  const json* fields;
  std::string where;
};

class Builder {
 public:
  Builder(Engine& engine) : engine_(engine), scene_(engine.scene()) {}

  // `at` grows into the error prefix on the way down: the second child of the first object reports
  // as "object 0 'Canvas' child 1 'Button'".
  SceneObject& Build(const json& node, SceneObject* parent, int depth, const std::string& at) {
    // Tops have depth 0, so depth 64 still passes and 65 throws; this also bounds the recursion.
    if (depth > SceneLoader::kMaxDepth) throw SceneFileError(at + ": objects nested too deeply");
    if (++count_ > SceneLoader::kMaxObjects) throw SceneFileError(at + ": too many objects");
    if (!node.is_object()) throw SceneFileError(at + ": an object must be a JSON object");
    static const std::vector<std::string> known = {"name",       "active",   "tag",   "layer",
                                                   "position",   "rotation", "scale", "rect",
                                                   "components", "children"};
    // A misspelled key is an error instead of being silently ignored.
    for (auto& [key, value] : node.items())
      if (std::find(known.begin(), known.end(), key) == known.end())
        throw SceneFileError(at + ": unknown key \"" + key + "\"");
    if (!node.contains("name") || !node["name"].is_string())
      throw SceneFileError(at + ": \"name\" must be a string");
    std::string where = at + " '" + node["name"].get<std::string>() + "'";

    SceneObject& object = scene_.CreateObject(node["name"].get<std::string>(), parent);
    scene_.BeginLoading(object);
    // Recorded straight after creation, so a later throw still lets Instantiate destroy it;
    // children go with their top.
    if (depth == 0) tops_.push_back(&object);
    // These values hold no references, so an empty resolver will do.
    ReferenceResolver none({});
    try {
      if (node.contains("active"))
        object.SetActive(FieldDecoder<bool>::Decode(node["active"], none));
      if (node.contains("tag")) object.setTag(FieldDecoder<std::string>::Decode(node["tag"], none));
      if (node.contains("layer")) object.setLayer(FieldDecoder<int>::Decode(node["layer"], none));
      auto& t = object.transform();
      if (node.contains("position"))
        t.localPosition = FieldDecoder<Vec3>::Decode(node["position"], none);
      if (node.contains("rotation"))
        t.localEulerAngles = FieldDecoder<Vec3>::Decode(node["rotation"], none);
      if (node.contains("scale")) t.localScale = FieldDecoder<Vec3>::Decode(node["scale"], none);
      if (node.contains("rect")) t.rect = DecodeRect(node["rect"]);
    } catch (const SceneFileError& e) {
      throw SceneFileError(where + ": " + e.what());
    }

    // Components are added before the children are built, so pending_ lists a parent's components
    // first, in file order.
    if (node.contains("components")) {
      const json& list = node["components"];
      if (!list.is_array()) throw SceneFileError(where + ": \"components\" must be an array");
      for (const json& entry : list) AddComponent(object, entry, where);
    }
    if (node.contains("children")) {
      const json& list = node["children"];
      if (!list.is_array()) throw SceneFileError(where + ": \"children\" must be an array");
      int index = 0;
      for (const json& child : list)
        Build(child, &object, depth + 1, where + " child " + std::to_string(index++));
    }
    return object;
  }

  void SetFields(const ReferenceResolver& resolver) {
    for (auto& p : pending_) {
      if (p.fields == nullptr) continue;
      // nlohmann::json keeps object keys sorted by default, so setters run in key order, not in
      // file order.
      for (auto& [key, value] : p.fields->items()) {
        auto it = p.info->fields.find(key);
        if (it == p.info->fields.end())
          throw SceneFileError(p.where + ": " + p.info->name + " has no field \"" + key + "\"");
        try {
          it->second(*p.component, value, resolver);
        } catch (const SceneFileError& e) {
          throw SceneFileError(p.where + ": field \"" + key + "\" of " + p.info->name + ": " +
                               e.what());
        } catch (const json::exception& e) {
          // A wrong JSON type can surface as the library's own exception; it is turned into
          // SceneFileError, which LoadSceneFile catches to add the file name.
          throw SceneFileError(p.where + ": field \"" + key + "\" of " + p.info->name + ": " +
                               e.what());
        }
      }
    }
  }

 private:
  // Keys left out keep the defaults of RectPlacement. Errors carry no place here, since Build adds
  // it.
  static RectPlacement DecodeRect(const json& v) {
    if (!v.is_object()) throw SceneFileError("\"rect\" must be an object");
    ReferenceResolver none({});
    RectPlacement r;
    for (auto& [key, value] : v.items()) {
      Vec2 vec = FieldDecoder<Vec2>::Decode(value, none);
      if (key == "anchorMin")
        r.anchorMin = vec;
      else if (key == "anchorMax")
        r.anchorMax = vec;
      else if (key == "offsetMin")
        r.offsetMin = vec;
      else if (key == "offsetMax")
        r.offsetMax = vec;
      else if (key == "pivot")
        r.pivot = vec;
      else
        throw SceneFileError("unknown rect key \"" + key + "\"");
    }
    return r;
  }

  void AddComponent(SceneObject& object, const json& entry, const std::string& where) {
    // The order matters: reading a missing key of a const json is undefined, so contains must come
    // first.
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
      throw SceneFileError(where + ": a component needs a \"type\" string");
    std::string type = entry["type"].get<std::string>();
    const ComponentInfo* info = engine_.components().Find(type);
    if (info == nullptr) throw SceneFileError(where + ": unknown component type \"" + type + "\"");
    // The object is still loading, so adding the component runs no creation hook.
    Component& c = object.AddComponent(*info);
    if (entry.contains("enabled")) {
      if (!entry["enabled"].is_boolean())
        throw SceneFileError(where + ": \"enabled\" of " + type + " must be a boolean");
      c.SetEnabled(entry["enabled"].get<bool>());
    }
    const json* fields = nullptr;
    if (entry.contains("fields")) {
      if (!entry["fields"].is_object())
        throw SceneFileError(where + ": \"fields\" of " + type + " must be an object");
      fields = &entry["fields"];
    }
    pending_.push_back({&c, info, fields, where});
  }

  Engine& engine_;
  Scene& scene_;
  size_t count_ = 0;

 public:
  std::vector<SceneObject*> tops_;

 private:
  std::vector<PendingComponent> pending_;
};

}  // namespace

std::vector<SceneObject*> SceneLoader::Instantiate(Engine& engine, const json& objects,
                                                   SceneObject* parent) {
  Builder builder(engine);
  try {
    if (objects.is_array()) {
      int index = 0;
      for (const json& node : objects)
        builder.Build(node, parent, 0, "object " + std::to_string(index++));
    } else {
      // A single object gets the same label as the first entry of an array.
      builder.Build(objects, parent, 0, "object 0");
    }
    // Built only now, when tops_ is complete, so a reference can point forward to a later object.
    builder.SetFields(ReferenceResolver(builder.tops_, &engine.components()));
  } catch (...) {
    // Nothing has run a hook yet, so the partial tree goes without a trace.
    for (SceneObject* top : builder.tops_) engine.scene().DestroyImmediate(*top);
    throw;
  }
  std::vector<SceneObject*> tops = builder.tops_;
  engine.scene().ActivateLoaded(tops);
  return tops;
}

void SceneLoader::LoadSceneFile(Engine& engine, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneFileError("cannot open scene file " + file.string());
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception& e) {
    throw SceneFileError("scene file " + file.string() + ": " + e.what());
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw SceneFileError("scene file " + file.string() + ": needs an \"objects\" array");
  // Comes after the checks above, so a missing or unparsable file leaves the running scene as it
  // is. Unloading only queues: the old objects still exist while the new ones' creation hooks run.
  engine.scene().UnloadObjects();
  try {
    Instantiate(engine, doc["objects"]);
  } catch (const SceneFileError& e) {
    throw SceneFileError("scene file " + file.string() + ": " + e.what());
  }
}

}  // namespace engine
