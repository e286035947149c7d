/*
 * Runs the openers of the linked native modules on one Lua state and files each result under its
 * module name, stopping at the first that fails.
 */
#include "scripting/NativeModules.h"

#include <lua.hpp>

#include <stdexcept>
#include <string>

#include "scripting/pb/PbModule.h"

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace Norvane {

namespace {

void OpenInto(lua_State* L, const char* name, lua_CFunction opener) {
  // The protected call turns a Lua error in the opener into a return code, which becomes a C++
  // exception here.
  lua_pushcfunction(L, opener);
  lua_pushstring(L, name);
  if (lua_pcall(L, 1, 1, 0) != 0) {
    // Copied before the pop, because Lua owns the text only while it is on the stack.
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown error";
    lua_pop(L, 1);
    throw std::runtime_error(std::string("cannot open the module ") + name + ": " + message);
  }
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  // The stack is result, table, result; setfield takes the top one and the final pop removes the
  // other two.
  lua_pushvalue(L, -2);
  lua_setfield(L, -2, name);
  lua_pop(L, 2);
}

}  // namespace

void OpenNativeModules(lua_State* L) {
  OpenInto(L, "pb", luaopen_pb);
  OpenInto(L, "lpeg", luaopen_lpeg);
  OpenInto(L, "bit", luaopen_bit);
  OpenInto(L, "socket.core", luaopen_socket_core);
  OpenInto(L, "cjson", luaopen_cjson);
  OpenInto(L, "cjson.safe", luaopen_cjson_safe);
}

}  // namespace Norvane
