/*
 * Turns functions on the Lua stack into handles and calls them with an argument list sized at run
 * time.
 */
#include "scripting/binding/LuaFunction.h"

namespace binding {

LuaFunction LuaFunction::FromStack(lua_State* L, int index) {
  // Nil or a table with __call also gives an empty handle, not an error.
  if (lua_type(L, index) != LUA_TFUNCTION) return LuaFunction();
  return LuaFunction(L, index);
}

engine::Variant LuaFunction::CallWith(std::span<const engine::Variant> args) const {
  internal::CallFrame frame(core());
  // Push must come before the arguments, since Lua expects the function below them.
  if (!frame.ready() || !Push(frame.L())) return {};
  luaL_checkstack(frame.L(), static_cast<int>(args.size()) + 1, "too many arguments");
  for (const engine::Variant& arg : args) internal::PushVariant(frame.L(), arg);
  frame.Run(static_cast<int>(args.size()), 1);
  return internal::ToVariant(frame.L(), -1);
}

}  // namespace binding
