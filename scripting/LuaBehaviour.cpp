/*
 * Ties a scene object to a script table and carries calls both ways. ForceAwake leads to Bind,
 * which requires the module, obtains the table, fills it and calls Awake; from then on CallMethod
 * looks methods up in that table and returns nil when there is no live one. Clicks and presses
 * travel the other way: a listener on the control reaches Forward, which calls the registered
 * function. `buttons` owns the registrations, at most one for each object id, shared by clicks and
 * presses. OnDestroy calls OnClose first, while table and manager are still held, and lets go of
 * them after.
 */
#include "scripting/LuaBehaviour.h"

#include <lua.hpp>

#include <algorithm>
#include <exception>

#include "core/ServiceContext.h"
#include "core/Util.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "scripting/ClickListener.h"
#include "scripting/LuaManager.h"
#include "scripting/LuaSubItem.h"
#include "scripting/PressListener.h"
#include "scripting/binding/ScriptError.h"

using Norvane::LuaManager;

std::map<std::string, int32_t> LuaBehaviour::allLuaBehaviours;

// `button` and `listener` are set only when an engine button carries the click. `ended` silences a
// registration that somebody still holds after it has left `buttons`.
struct LuaBehaviour::Registration {
  std::shared_ptr<binding::LuaFunction> func;
  engine::Variant para;
  engine::Ref<engine::ui::Button> button;  // the button whose click listener this added
  engine::ui::ListenerId listener = 0;
  bool ended = false;
};

namespace {

// Entries one binding may write: sub-items that list each other several times multiply
// their entries, so a template cannot make the binding's work explode.
constexpr size_t kMaxBoundEntries = size_t{1} << 16;

engine::Variant ObjectValue(engine::Object* object) {
  return engine::Variant(engine::Ref<engine::Object>(object));
}

// The engine keeps an object's placement inside the object, so the object stands for it.
engine::Variant Placement(engine::SceneObject& object) { return ObjectValue(&object); }

// t[k] with the table's metatables, run as a script call (an __index may be script code).
int IndexWithMetatables(lua_State* L) {
  // Leaves exactly the table and the key, so that lua_gettable replaces the key on top with the
  // value found.
  lua_settop(L, 2);
  lua_gettable(L, 1);
  return 1;
}

class BindList {
 public:
  explicit BindList(binding::LuaTable& table) : table_(table) {}

  void Bind(const std::vector<BindItem>& items, const std::string& prefix) {
    for (const BindItem& item : items) {
      // The count covers the whole recursion, so once 65536 entries are written each level still
      // open stops at its next item, and the error is logged once.
      if (written_ >= kMaxBoundEntries) {
        if (!full_)
          Util::LogError("bind list: more than " + std::to_string(kMaxBoundEntries) +
                         " entries; the rest are not bound");
        full_ = true;
        return;
      }
      if (engine::Object* obj = item.obj.get()) {
        if (const auto* sub = dynamic_cast<const LuaSubItem*>(obj))
          BindSubItem(*sub, prefix);
        else
          Write(prefix + item.name, ObjectValue(obj));
      } else if (!item.objArr.empty()) {
        // Reached only when `obj` is null, so a single object wins over the array; an item with
        // neither writes no key.
        Write(prefix + item.name,
              engine::Variant(engine::VariantArray(item.objArr.begin(), item.objArr.end())));
      }
    }
  }

 private:
  void BindSubItem(const LuaSubItem& sub, const std::string& prefix) {
    // Only sub-items still open are on the path, so one that is listed twice side by side is bound
    // twice, while one that contains itself is skipped.
    if (std::find(path_.begin(), path_.end(), &sub) != path_.end()) {
      Util::LogError("bind list cycle: the sub-item " + sub.field + " on " +
                     sub.gameObject().Path() + " lists itself; skipped");
      return;
    }
    path_.push_back(&sub);
    // The sub-item itself gets no entry; its objects are written flat under a longer prefix. A
    // sub-item with field "head" that lists "icon" gives the key "head_icon", and a sub-item "row"
    // inside it gives "head_row_icon".
    Bind(sub.bindObjs, prefix + sub.field + "_");
    path_.pop_back();
  }
  void Write(const std::string& key, const engine::Variant& value) {
    table_.Set(key, value);
    ++written_;
  }

  binding::LuaTable& table_;
  std::vector<const LuaSubItem*> path_;  // the sub-items being bound, outermost first
  size_t written_ = 0;
  bool full_ = false;
};

}  // namespace

LuaBehaviour::LuaBehaviour() = default;

LuaBehaviour::~LuaBehaviour() {
  // Destroyed without its destruction hook (never awoken, bound through ForceAwake): the
  // class is no longer owned by this object.
  auto it = allLuaBehaviours.find(luaClass);
  // The id must still match, because another object may have taken the class over and its entry
  // has to stay. After OnDestroy `ownerId_` is 0 and nothing is erased here.
  if (ownerId_ != 0 && it != allLuaBehaviours.end() && it->second == ownerId_)
    allLuaBehaviours.erase(it);
}

// The flag is set before any work, so an attempt that fails or throws is not repeated, and a
// script that calls back in during Bind returns at once.
void LuaBehaviour::ForceAwake() {
  if (isAwaked) return;
  isAwaked = true;
  if (luaFile.empty()) {
    Util::LogError("luaFile is empty");
    return;
  }
  Bind();
}

void LuaBehaviour::Bind() {
  size_t slash = luaFile.rfind('/');
  // "ui/login/LoginPanel" gives the class "LoginPanel". A name without a slash, or whose only
  // slash is its first character, is used whole.
  luaClass = slash != std::string::npos && slash > 0 ? luaFile.substr(slash + 1) : luaFile;
  luaManager = engine::Ref<LuaManager>(GetComponent2<LuaManager>());
  LuaManager* host = luaManager.get();
  if (host != nullptr) host->Require(luaFile);

  engine::SceneObject& go = gameObject();
  if (singleton) {
    binding::LuaTable table =
        TakeClassTable(host ? host->GetObject(luaClass) : engine::Variant(), "the global");
    if (!table.alive()) {
      Util::LogError("get class failed:" + luaFile);
      return;
    }
    self = std::move(table);
    if (allLuaBehaviours.contains(luaClass)) {
      // The object that owned the class until now closes first.
      engine::VariantArray previous{self.Get("gameObject")};
      // `self` is already the class's shared table, and its "gameObject" is overwritten only
      // further down, so the list still holds the previous owner. Filling the table first would
      // pass the new object to the old one's OnClose.
      CallMethod("OnClose", false, &previous);
    }
    // From here on the previous owner's OnDestroy finds a foreign id under the class, and so does
    // not call OnClose a second time.
    ownerId_ = go.GetInstanceID();
    allLuaBehaviours[luaClass] = ownerId_;
  } else {
    engine::Variant made =
        host ? host->CallFunctionAndReture(luaClass + ".New") : engine::Variant();
    if (made.IsNil()) {
      Util::LogError("new class failed:" + luaFile);
      return;
    }
    self = TakeClassTable(std::move(made), "the result of New of");
  }

  self.Set("transform", Placement(go));
  self.Set("gameObject", ObjectValue(&go));
  self.Set("lb", ObjectValue(this));
  // The bound objects are written after the three fixed fields, so an item named "lb" would
  // replace that field. Awake runs last because it may read all of them.
  BindList(self).Bind(bindObjs, "");
  CallMethodWithList("Awake", &go);
}

// Nil gives an empty handle, which Bind reports as a failed class; a value of another kind throws,
// with `what` opening the message. The table handle is moved out of the value, so the caller
// becomes its holder.
binding::LuaTable LuaBehaviour::TakeClassTable(engine::Variant value, const char* what) const {
  if (value.IsNil()) return {};
  if (auto table = value.AsHostOf<binding::LuaTable>()) return std::move(*table);
  throw ScriptClassError(std::string(what) + " " + luaClass + " (" + luaFile + ") is not a table");
}

void LuaBehaviour::Start() { CallMethodWithList("Start", &gameObject()); }

void LuaBehaviour::OnDestroy() {
  const int32_t id = gameObject().GetInstanceID();
  auto owns = [&] {
    auto it = allLuaBehaviours.find(luaClass);
    return !luaClass.empty() && it != allLuaBehaviours.end() && it->second == id;
  };
  // A singleton that has lost its class was already closed when the new owner bound, so it skips
  // OnClose. An instance has a table of its own and gets the call regardless.
  const bool owner = singleton && owns();
  // Everything below runs whatever OnClose does; a wrong-kind OnClose is raised after.
  std::exception_ptr failure;
  if (!singleton || owner) {
    try {
      CallMethodWithList("OnClose", &gameObject());
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // Ownership is checked again because OnClose may have let another object take the class, whose
  // entry must survive.
  if (owner && owns()) allLuaBehaviours.erase(luaClass);
  ownerId_ = 0;
  self.Release();
  ClearClick();
  luaManager.reset();
  if (failure) std::rethrow_exception(failure);
}

// The lookup runs as a script call, so `__index` is followed and a method that an instance
// inherits from its class is found. Null means no manager, no state or a nil field.
std::shared_ptr<binding::LuaFunction> LuaBehaviour::FindMethod(const std::string& func) const {
  LuaManager* host = luaManager.get();
  if (host == nullptr || !host->lua) return nullptr;
  lua_State* L = host->lua->L();
  lua_pushcfunction(L, IndexWithMetatables);
  binding::LuaFunction index = binding::LuaFunction::FromStack(L, -1);
  lua_pop(L, 1);
  engine::Variant value = index.Call(self, func);
  if (value.IsNil()) return nullptr;
  if (auto method = value.AsHostOf<binding::LuaFunction>()) return method;
  throw ScriptClassError(luaClass + "." + func + " is neither a function nor nil");
}

engine::Variant LuaBehaviour::CallMethod(const std::string& func, bool isHasReturn,
                                         const engine::VariantArray* args) {
  if (!self.alive()) return {};
  // Held until the call returns, whatever the script does to the table meanwhile.
  std::shared_ptr<binding::LuaFunction> method = FindMethod(func);
  if (method == nullptr) {
    if (Util::isWarningOpen) Util::LogWarning("method not exists:" + luaClass + "." + func);
    return {};
  }
  const bool withArgs = args != nullptr && !args->empty();
  engine::Variant result;
  // A singleton's methods take no `self`, an instance's take it first: with one object in the list
  // the calls are OnClick({go}) and OnClick(self, {go}).
  try {
    // The list goes as one array value, never spread.
    if (singleton)
      result = withArgs ? method->Call(engine::Variant(*args)) : method->Call();
    else
      result = withArgs ? method->Call(self, engine::Variant(*args)) : method->Call(self);
  } catch (const binding::ScriptError& e) {
    std::string text = e.what();
    if (!e.traceback().empty()) text += "\n" + e.traceback();
    Util::LogError("call method error:" + text);
    // The caller gets the same nil as for a missing method, so an Awake that fails in the script
    // does not interrupt Bind.
    return {};
  }
  return isHasReturn ? result : engine::Variant();
}

engine::Variant LuaBehaviour::CallMethodWithList(const std::string& func,
                                                 engine::SceneObject* object) {
  engine::VariantArray list{ObjectValue(object)};
  return CallMethod(func, false, &list);
}

void LuaBehaviour::OnClick() { CallMethod("OnClick", false, nullptr); }

void LuaBehaviour::OnClickEvent(engine::SceneObject* go) { CallMethodWithList("OnClick", go); }

void LuaBehaviour::AddClick(engine::SceneObject& go, binding::LuaFunction luafunc) {
  AddClick2(go, std::move(luafunc), engine::Variant());
}

void LuaBehaviour::AddClick2(engine::SceneObject& go, binding::LuaFunction luafunc,
                             engine::Variant para) {
  // Any earlier registration of the object, click or press, ends first; an engine button would
  // otherwise call the old listener beside the new one.
  RemoveClick(&go);
  auto registration = std::make_shared<Registration>();
  registration->func = std::make_shared<binding::LuaFunction>(std::move(luafunc));
  registration->para = std::move(para);
  // The listener stays with the control, perhaps longer than the registration. A strong pointer in
  // it would keep the script function held after RemoveClick.
  std::weak_ptr<Registration> weak = registration;
  engine::Ref<LuaBehaviour> owner(this);
  if (auto* button = go.GetComponent<engine::ui::Button>()) {
    registration->button = engine::Ref<engine::ui::Button>(button);
    engine::Ref<engine::SceneObject> target(go);
    registration->listener = button->onClick().AddListener([owner, weak, target] {
      LuaBehaviour* behaviour = owner.get();
      engine::SceneObject* object = target.get();
      if (behaviour != nullptr && object != nullptr) behaviour->Forward(weak, *object, false);
    });
  } else {
    auto* listener = go.GetComponent<uiext::ClickListener>();
    if (listener == nullptr) listener = &go.AddComponent<uiext::ClickListener>();
    listener->onClick = Callback<engine::SceneObject*>::Bind(
        *this, registration.get(), [owner, weak](engine::SceneObject* const& object) {
          if (LuaBehaviour* behaviour = owner.get()) behaviour->Forward(weak, *object, false);
        });
  }
  // The map becomes the owner here; without this entry the registration would die with the call
  // and the listener would find nothing to forward to.
  buttons[go.GetInstanceID()] = std::move(registration);
}

// The first registration wins here, whereas AddClick2 replaces the earlier one. An object that has
// a click must be cleared with RemoveClick before it can take a press.
void LuaBehaviour::AddPress(engine::SceneObject& go, binding::LuaFunction luafunc,
                            engine::Variant para) {
  if (IsContainsClick(&go)) return;  // the function and the parameter go with this call
  auto registration = std::make_shared<Registration>();
  registration->func = std::make_shared<binding::LuaFunction>(std::move(luafunc));
  registration->para = std::move(para);
  std::weak_ptr<Registration> weak = registration;
  engine::Ref<LuaBehaviour> owner(this);
  auto* listener = go.GetComponent<uiext::PressListener>();
  if (listener == nullptr) listener = &go.AddComponent<uiext::PressListener>();
  // The listener's bool is not passed on: the script function gets the object and the parameter
  // only.
  listener->onPress = Callback<engine::SceneObject*, bool>::Bind(
      *this, registration.get(), [owner, weak](engine::SceneObject* const& object, const bool&) {
        if (LuaBehaviour* behaviour = owner.get()) behaviour->Forward(weak, *object, true);
      });
  buttons[go.GetInstanceID()] = std::move(registration);
}

// Unlike CallMethod, this catches nothing, so an error in the script function reaches whoever
// raised the event.
void LuaBehaviour::Forward(const std::weak_ptr<Registration>& registration, engine::SceneObject& go,
                           bool press) {
  Handle held = registration.lock();
  if (held == nullptr || held->ended) return;
  // Strong copies: the call may end this registration, or destroy this component.
  std::shared_ptr<binding::LuaFunction> func = held->func;
  engine::Variant para = held->para;
  // An event may still come after the script state has closed; the function is then no longer
  // alive and the event is dropped.
  if (!func->alive()) return;
  // A press function gets the object and the parameter, even a nil one, and no `self`. A click
  // function follows the kind of table: with the parameter 5 a singleton's gets (go, 5) and an
  // instance's (self, go, 5), while a nil parameter is left out.
  if (press) {
    func->Call(&go, para);
  } else if (singleton) {
    if (para.IsNil())
      func->Call(&go);
    else
      func->Call(&go, para);
  } else {
    if (para.IsNil())
      func->Call(self, &go);
    else
      func->Call(self, &go, para);
  }
}

// Only an engine button has a listener to take off. A ClickListener or PressListener keeps its
// callback, which does nothing once the weak pointer has expired or the flag is set.
void LuaBehaviour::End(Registration& registration) {
  registration.ended = true;
  if (engine::ui::Button* button = registration.button.get())
    button->onClick().RemoveListener(registration.listener);
}

void LuaBehaviour::RemoveClick(engine::SceneObject* go) {
  if (go == nullptr) return;
  auto it = buttons.find(go->GetInstanceID());
  if (it == buttons.end()) return;
  // Moved out before the erase so that it lives through End, by which time IsContainsClick already
  // answers false for the object.
  Handle registration = std::move(it->second);
  buttons.erase(it);
  End(*registration);
}

bool LuaBehaviour::IsContainsClick(const engine::SceneObject* go) const {
  return go != nullptr && buttons.contains(go->GetInstanceID());
}

void LuaBehaviour::ClearClick() {
  // The map is emptied before anything ends, so code that runs while functions are released sees
  // no registrations and cannot disturb the loop. The clear is needed because a moved-from map has
  // no guaranteed content.
  auto ended = std::move(buttons);
  buttons.clear();
  for (auto& [id, registration] : ended) End(*registration);
}
