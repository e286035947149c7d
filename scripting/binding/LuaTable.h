#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/Variant.h"
#include "scripting/binding/LuaHandle.h"
#include "scripting/binding/Value.h"

namespace binding {

// A script table held by C++ (see LuaHandle for lifetime). Reads and writes are
// raw (no metamethods, so they never run script code); a dead handle reads nil
// and ignores writes.
class LuaTable : public LuaHandle {
 public:
  LuaTable() = default;
  // The table at `index`; an empty handle for anything else.
  static LuaTable FromStack(lua_State* L, int index);
  static LuaTable Create(lua_State* L);

  engine::Variant Get(std::string_view key) const;
  engine::Variant Get(int index) const;
  void Set(std::string_view key, const engine::Variant& value);
  void Set(int index, const engine::Variant& value);
  size_t Length() const;

 private:
  LuaTable(lua_State* L, int index) : LuaHandle(L, index) {}
  lua_State* MainState() const;
};

template <>
struct Value<LuaTable> {
  static constexpr bool kBound = false;
  static bool Test(lua_State* L, int index) {
    int t = lua_type(L, index);
    return t == LUA_TTABLE || t == LUA_TNIL;
  }
  static LuaTable Read(lua_State* L, int index) { return LuaTable::FromStack(L, index); }
  static LuaTable Check(lua_State* L, int index) {
    if (!Test(L, index)) internal::ThrowExpected(L, index, "table");
    return Read(L, index);
  }
  static void Push(lua_State* L, const LuaTable& t) { t.Push(L); }
};

}  // namespace binding
