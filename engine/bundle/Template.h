#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace engine {

class Engine;
class SceneObject;

// Shared asset: a scene object template, one object tree in the scene file format
// (see SceneLoader). Copies are built with SceneLoader, so their creation hooks run.
class Template : public Object {
 public:
  Template(std::string name, nlohmann::json tree)
      : Object(std::move(name)), tree_(std::move(tree)) {}
  const nlohmann::json& tree() const { return tree_; }

  // Builds a new copy under `parent` (top level when null) and returns its root. Returns null
  // when the template was destroyed with its bundle; throws SceneFileError when the tree does
  // not build, leaving nothing behind.
  SceneObject* Instantiate(Engine& engine, SceneObject* parent = nullptr) const;

 private:
  nlohmann::json tree_;
};

}  // namespace engine
