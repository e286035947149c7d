#include <map>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "scripting/Exports.h"
#include "scripting/LuaBehaviour.h"
#include "scripting/binding/Binding.h"

namespace {

// allLuaBehaviours crosses as a table from class name to instance id.
struct Owners {
  std::map<std::string, int32_t> map;
};

// Pops the value a conversion looked at, however the conversion ends.
class PopOnExit {
 public:
  explicit PopOnExit(lua_State* L) : L_(L) {}
  ~PopOnExit() { lua_pop(L_, 1); }
  PopOnExit(const PopOnExit&) = delete;
  PopOnExit& operator=(const PopOnExit&) = delete;

 private:
  lua_State* L_;
};

int Absolute(lua_State* L, int index) { return index > 0 ? index : lua_gettop(L) + index + 1; }

// Raw reads: converting an argument never runs script code.
void PushField(lua_State* L, int table, const char* key) {
  lua_pushstring(L, key);
  lua_rawget(L, table);
}

engine::Ref<engine::Object> CheckObject(lua_State* L, int index) {
  if (lua_isnil(L, index)) return {};
  return engine::Ref<engine::Object>(binding::Check<engine::Object>(L, index));
}

}  // namespace

namespace binding {

// A bind list entry crosses as {name = text, obj = object or nil, objArr = {objects}}.
template <>
struct Value<BindItem> {
  static constexpr bool kBound = false;
  static bool Test(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE; }
  static BindItem Check(lua_State* L, int index) {
    if (!Test(L, index)) internal::ThrowExpected(L, index, "bind item table");
    return Read(L, index);
  }
  static BindItem Read(lua_State* L, int index) {
    int table = Absolute(L, index);
    BindItem item;
    {
      PushField(L, table, "name");
      PopOnExit pop(L);
      if (!lua_isnil(L, -1)) item.name = Value<std::string>::Check(L, -1);
    }
    {
      PushField(L, table, "obj");
      PopOnExit pop(L);
      item.obj = CheckObject(L, -1);
    }
    PushField(L, table, "objArr");
    PopOnExit pop(L);
    if (lua_isnil(L, -1)) return item;
    if (!lua_istable(L, -1)) internal::ThrowExpected(L, -1, "table of objects");
    int count = static_cast<int>(lua_objlen(L, -1));
    for (int i = 1; i <= count; ++i) {
      lua_rawgeti(L, -1, i);
      PopOnExit element(L);
      item.objArr.push_back(CheckObject(L, -1));
    }
    return item;
  }
  static void Push(lua_State* L, const BindItem& item) {
    lua_createtable(L, 0, 3);
    PushValue(L, item.name);
    lua_setfield(L, -2, "name");
    PushValue(L, item.obj);
    lua_setfield(L, -2, "obj");
    lua_createtable(L, static_cast<int>(item.objArr.size()), 0);
    int i = 0;
    for (const auto& element : item.objArr) {
      PushValue(L, element);
      lua_rawseti(L, -2, ++i);
    }
    lua_setfield(L, -2, "objArr");
  }
};

template <>
struct Value<Owners> {
  static constexpr bool kBound = false;
  static bool Test(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE; }
  static Owners Check(lua_State* L, int index) {
    if (!Test(L, index)) internal::ThrowExpected(L, index, "table");
    return Read(L, index);
  }
  static Owners Read(lua_State* L, int index) {
    int table = Absolute(L, index);
    Owners owners;
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
      PopOnExit value(L);
      if (lua_type(L, -2) != LUA_TSTRING) throw ArgError("class names must be strings");
      owners.map[lua_tostring(L, -2)] = Value<int32_t>::Check(L, -1);
    }
    return owners;
  }
  static void Push(lua_State* L, const Owners& owners) {
    lua_createtable(L, 0, static_cast<int>(owners.map.size()));
    for (const auto& [name, id] : owners.map) {
      PushValue(L, name);
      PushValue(L, id);
      lua_rawset(L, -3);
    }
  }
};

}  // namespace binding

void RegisterLuaBehaviour(binding::State& state) {
  using engine::SceneObject;
  binding::Class<LuaBehaviour>(state, "", "LuaBehaviour")
      .Base<engine::Component>()
      .Method("ForceAwake", &LuaBehaviour::ForceAwake)
      .Method("GetSelf", &LuaBehaviour::GetSelf)
      .Method(
          "CallMethod",
          [](LuaBehaviour& b, const std::string& func, bool isHasReturn,
             const std::vector<engine::Variant>& args) {
            return b.CallMethod(func, isHasReturn, &args);
          },
          [](LuaBehaviour& b, const std::string& func, bool isHasReturn, std::nullptr_t) {
            return b.CallMethod(func, isHasReturn, nullptr);
          })
      .Method("AddClick", &LuaBehaviour::AddClick)
      .Method("AddClick2", &LuaBehaviour::AddClick2)
      .Method("RemoveClick", &LuaBehaviour::RemoveClick)
      .Method("IsContainsClick", &LuaBehaviour::IsContainsClick)
      .Method("ClearClick", &LuaBehaviour::ClearClick)
      .Method("AddPress", &LuaBehaviour::AddPress)
      .Field("luaFile", &LuaBehaviour::luaFile)
      .Field("singleton", &LuaBehaviour::singleton)
      .Var(
          "bindObjs", [](const LuaBehaviour& b) { return b.bindObjs; },
          [](LuaBehaviour& b, std::vector<BindItem> items) { b.bindObjs = std::move(items); })
      .StaticVar(
          "allLuaBehaviours", [] { return Owners{LuaBehaviour::allLuaBehaviours}; },
          [](Owners owners) { LuaBehaviour::allLuaBehaviours = std::move(owners.map); });
}
