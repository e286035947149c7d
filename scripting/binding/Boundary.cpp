#include "scripting/binding/Boundary.h"

#include <lua.hpp>

#include "scripting/binding/internal/StateCore.h"

namespace binding {
namespace internal {
namespace {

constexpr int kRaiseWithPosition = -1;
constexpr int kRaiseAsItIs = -2;

int Absolute(lua_State* L, int index) {
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

int ErrorTextBody(lua_State* L) {
  PushErrorText(L, 1);
  return 1;
}

}  // namespace

int PushCaught(lua_State* L, const char* what) {
  lua_pushstring(L, what);
  return kRaiseWithPosition;
}

int PushScriptError(lua_State* L, const ScriptError& error) {
  // Without a traceback it never ran (a missing file, a compile error, the nesting
  // limit): it is new here and takes this position.
  if (error.traceback().empty()) return PushCaught(L, error.what());
  lua_pushstring(L, error.what());
  try {
    StateCore::From(L).KeepCrossing(error.what(), error.traceback());
  } catch (const std::exception&) {
    // Without it the outer call takes a traceback of its own.
  }
  return kRaiseAsItIs;
}

int RaiseTop(lua_State* L, int how) {
  if (how == kRaiseWithPosition) {
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
  }
  return lua_error(L);
}

void PushErrorText(lua_State* L, int index) {
  index = Absolute(L, index);
  int type = lua_type(L, index);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    lua_pushvalue(L, index);
    lua_tostring(L, -1);
    return;
  }
  if (luaL_callmeta(L, index, "__tostring")) {
    if (lua_isstring(L, -1)) return;
    lua_pop(L, 1);
  }
  lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, index));
}

}  // namespace internal

std::string ErrorText(lua_State* L, int index) {
  index = internal::Absolute(L, index);
  int top = lua_gettop(L);
  lua_pushcfunction(L, internal::ErrorTextBody);
  lua_pushvalue(L, index);
  std::string text = "(error object is not a string)";
  if (lua_pcall(L, 1, 1, 0) == 0) {
    size_t length = 0;
    const char* s = lua_tolstring(L, -1, &length);
    text.assign(s, length);
  }
  lua_settop(L, top);
  return text;
}

}  // namespace binding
