#include "scripting/binding/Boundary.h"

#include <lua.hpp>

namespace binding::internal {

int PushCaught(lua_State* L, const char* what) {
  lua_pushstring(L, what);
  return -1;
}

int RaiseTop(lua_State* L) {
  luaL_where(L, 1);
  lua_insert(L, -2);
  lua_concat(L, 2);
  return lua_error(L);
}

}  // namespace binding::internal
