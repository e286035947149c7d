#pragma once

#include <filesystem>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Engine;
class SceneObject;

// Builds object trees from scene and template files (JSON):
//   {"name": "Canvas", "active": true, "tag": "", "layer": 5,
//    "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//    "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "offsetMin": [0,0], "offsetMax": [0,0],
//             "pivot": [0.5,0.5]},
//    "components": [{"type": "Main", "enabled": true, "fields": {"isTestMode": true}}],
//    "children": [ ... ]}
// Fields that name other objects hold {"ref": "Top/Child"}, a path within the same file.
// The whole tree exists before the first creation hook runs. Malformed input throws
// SceneFileError and leaves nothing behind.
class SceneLoader {
 public:
  static constexpr int kMaxDepth = 64;
  static constexpr size_t kMaxObjects = 100000;

  // `objects` is one object or an array of them; they go under `parent` (top level when null).
  static std::vector<SceneObject*> Instantiate(Engine& engine, const nlohmann::json& objects,
                                               SceneObject* parent = nullptr);

  // Unloads the objects not kept across loads and builds the file's "objects".
  static void LoadSceneFile(Engine& engine, const std::filesystem::path& file);
};

}  // namespace engine
