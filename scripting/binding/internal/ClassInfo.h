#pragma once

#include <string>
#include <typeindex>

namespace engine {
class Object;
}

namespace binding::internal {

// What the state knows about one registered class.
struct ClassInfo {
  std::string name;      // "PanelManager"
  std::string fullName;  // "Norvane.PanelManager"
  std::type_index type = typeid(void);
  const std::type_info* typeInfo = &typeid(void);
  const ClassInfo* base = nullptr;
  bool engineObject = false;  // derives from engine::Object: boxes hold an engine::Object*
  bool library = false;
  // Plain classes: converts a pointer to this class into a pointer to its base.
  void* (*toBase)(void*) = nullptr;
  // Engine classes: a pointer to this class (as in a HostObject) as its engine::Object.
  engine::Object* (*toObject)(void*) = nullptr;
  int metatableRef = -2;  // LUA_NOREF; instance metatable
  int classTableRef = -2;
  int methodsRef = -2;  // instance methods, base ones included
  int gettersRef = -2;
  int settersRef = -2;  // false marks a read-only variable

  // The address test settles the common case without comparing type names.
  bool Is(const std::type_info& target) const {
    return typeInfo == &target || type == std::type_index(target);
  }
};

}  // namespace binding::internal
