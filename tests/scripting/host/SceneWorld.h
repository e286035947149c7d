#pragma once

#include <string>
#include <vector>

#include "engine/WorldComponents.h"
#include "engine/scene/Scene.h"
#include "scripting/Exports.h"
#include "tests/fixtures/ShellHarness.h"
#include "tests/scripting/host/ScriptWorld.h"

namespace scripttest {

// The exports of the forwarders, the joystick and the scene effects, with the engine types
// they hand over, and Util.
inline std::vector<Norvane::LuaManager::Export> SceneExports() {
  std::vector<Norvane::LuaManager::Export> exports = {RegisterSceneTypes, RegisterUtil};
  for (Norvane::LuaManager::Export e : ForwarderAndEffectExports()) exports.push_back(e);
  return exports;
}

// A shell harness on an 800 x 600 screen whose Lua host has those exports and whose scene
// files know the world components too.
class SceneWorld {
 public:
  SceneWorld() {
    h.engine().device().screenWidth = 800;
    h.engine().device().screenHeight = 600;
    engine::RegisterWorldComponents(h.engine().components());
  }

  engine::SceneObject& Object(const std::string& path) {
    engine::SceneObject* o = h.scene().Find(path);
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = Object(path).GetComponent<T>();
    if (c == nullptr) throw std::runtime_error("no such component on " + path);
    return *c;
  }

  fixtures::ShellHarness h;
  ScriptWorld w{h, SceneExports()};
};

}  // namespace scripttest
