#include "scripting/binding/LuaTable.h"

#include "scripting/binding/StackGuard.h"

namespace binding {

LuaTable LuaTable::FromStack(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TTABLE) return LuaTable();
  return LuaTable(L, index);
}

LuaTable LuaTable::Create(lua_State* L) {
  lua_newtable(L);
  LuaTable table(L, -1);
  lua_pop(L, 1);
  return table;
}

lua_State* LuaTable::MainState() const { return alive() ? core()->L() : nullptr; }

engine::Variant LuaTable::Get(std::string_view key) const {
  lua_State* L = MainState();
  if (L == nullptr) return {};
  StackGuard guard(L);
  Push(L);
  lua_pushlstring(L, key.data(), key.size());
  lua_rawget(L, -2);
  engine::Variant value = internal::ToVariant(L, -1);
  lua_pop(L, 2);
  return value;
}

engine::Variant LuaTable::Get(int index) const {
  lua_State* L = MainState();
  if (L == nullptr) return {};
  StackGuard guard(L);
  Push(L);
  lua_rawgeti(L, -1, index);
  engine::Variant value = internal::ToVariant(L, -1);
  lua_pop(L, 2);
  return value;
}

void LuaTable::Set(std::string_view key, const engine::Variant& value) {
  lua_State* L = MainState();
  if (L == nullptr) return;
  StackGuard guard(L);
  Push(L);
  lua_pushlstring(L, key.data(), key.size());
  internal::PushVariant(L, value);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void LuaTable::Set(int index, const engine::Variant& value) {
  lua_State* L = MainState();
  if (L == nullptr) return;
  StackGuard guard(L);
  Push(L);
  internal::PushVariant(L, value);
  lua_rawseti(L, -2, index);
  lua_pop(L, 1);
}

size_t LuaTable::Length() const {
  lua_State* L = MainState();
  if (L == nullptr) return 0;
  Push(L);
  size_t length = lua_objlen(L, -1);
  lua_pop(L, 1);
  return length;
}

}  // namespace binding
