#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/scene/Component.h"
#include "scripting/BindItem.h"
#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/LuaTable.h"

namespace engine {
class SceneObject;
}
namespace Norvane {
class LuaManager;
}

// A script class whose value is of the wrong kind: a class global or "New" result that is
// not a table, a method that is neither a function nor nil. Raised to the caller.
class ScriptClassError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Engine-owned: ties a script class to its scene object. At creation (or ForceAwake) it
// requires the module `luaFile`, takes the table that stands for the object (the class's
// one global table when `singleton`, else a new instance from the class's "New"), writes
// "transform", "gameObject", "lb" and the bound objects into it, and calls its methods
// "Awake", "Start" and "OnClose" as the object lives. It also forwards clicks and presses
// on any scene object to script functions registered through it.
//
// Handles: `self` and every registered function are released exactly once, at the latest
// at destruction. A registered function runs through a strong copy of its handle, so a
// callback that ends its own registration (or destroys this component) is not freed while
// it runs; once ended, a registration's forwarding calls nothing.
class LuaBehaviour : public engine::Component {
 public:
  // Singleton classes by name, with the instance id of the scene object that owns each now.
  static std::map<std::string, int32_t> allLuaBehaviours;

  std::string luaFile;
  bool singleton = true;
  std::vector<BindItem> bindObjs;
  std::string luaClass;
  binding::LuaTable self;
  engine::Ref<Norvane::LuaManager> luaManager;
  bool isAwaked = false;

  LuaBehaviour();
  ~LuaBehaviour() override;

  void Awake() override { ForceAwake(); }
  void Start() override;
  void OnDestroy() override;

  // Binds the script class now unless that has been attempted already.
  void ForceAwake();
  const binding::LuaTable& GetSelf() const { return self; }
  // Calls the method `func` of the table; null `args` and an empty list both mean none.
  // A script error is logged ("call method error:"), not raised.
  engine::Variant CallMethod(const std::string& func, bool isHasReturn,
                             const engine::VariantArray* args);

  void AddClick(engine::SceneObject& go, binding::LuaFunction luafunc);
  void AddClick2(engine::SceneObject& go, binding::LuaFunction luafunc, engine::Variant para);
  void RemoveClick(engine::SceneObject* go);
  bool IsContainsClick(const engine::SceneObject* go) const;
  void ClearClick();
  // Ignored (the function and parameter released) when go has a registration already.
  void AddPress(engine::SceneObject& go, binding::LuaFunction luafunc, engine::Variant para);

  // For a control's persistent click listener: the script method "OnClick", with no
  // arguments, or with the list {go}.
  void OnClick();
  void OnClickEvent(engine::SceneObject* go);

  // Registrations (clicks and presses) by the registered object's instance id.
  size_t registrationCount() const { return buttons.size(); }

  static void ResetForTests() { allLuaBehaviours.clear(); }

 private:
  struct Registration;
  using Handle = std::shared_ptr<Registration>;

  void Bind();
  binding::LuaTable TakeClassTable(engine::Variant value, const char* what) const;
  engine::Variant CallMethodWithList(const std::string& func, engine::SceneObject* object);
  std::shared_ptr<binding::LuaFunction> FindMethod(const std::string& func) const;
  void Forward(const std::weak_ptr<Registration>& registration, engine::SceneObject& go,
               bool press);
  static void End(Registration& registration);

  std::unordered_map<int32_t, Handle> buttons;
  int32_t ownerId_ = 0;  // the instance id recorded in allLuaBehaviours, 0 for none
};
