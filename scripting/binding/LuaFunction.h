#pragma once

#include <span>

#include "engine/core/Variant.h"
#include "scripting/binding/LuaHandle.h"
#include "scripting/binding/Value.h"
#include "scripting/binding/internal/CallFrame.h"

namespace binding {

// A script function held by C++ (see LuaHandle for lifetime). Every call is one
// protected call with a traceback handler; a script error throws ScriptError.
// Calling a dead handle does nothing and returns nil (or R{}).
class LuaFunction : public LuaHandle {
 public:
  LuaFunction() = default;
  // The function at `index`; an empty handle for anything else.
  static LuaFunction FromStack(lua_State* L, int index);

  // Arguments cross as PushValue converts them; returns the first result.
  template <class... A>
  engine::Variant Call(const A&... args) const {
    internal::CallFrame frame(core());
    if (!frame.ready() || !Push(frame.L())) return {};
    (PushValue(frame.L(), args), ...);
    // Nothing of *this is touched from here: the call may release this handle.
    frame.Run(static_cast<int>(sizeof...(A)), 1);
    return internal::ToVariant(frame.L(), -1);
  }
  engine::Variant CallWith(std::span<const engine::Variant> args) const;

  // Typed form for callback bridges: the first result converted by Value<R>.
  template <class R, class... A>
  R Invoke(const A&... args) const {
    if constexpr (std::is_void_v<R>) {
      Call(args...);
    } else {
      internal::CallFrame frame(core());
      if (!frame.ready() || !Push(frame.L())) return R{};
      (PushValue(frame.L(), args), ...);
      frame.Run(static_cast<int>(sizeof...(A)), 1);
      return Value<R>::Check(frame.L(), -1);
    }
  }

 private:
  LuaFunction(lua_State* L, int index) : LuaHandle(L, index) {}
};

template <>
struct Value<LuaFunction> {
  static constexpr bool kBound = false;
  static bool Test(lua_State* L, int index) {
    int t = lua_type(L, index);
    return t == LUA_TFUNCTION || t == LUA_TNIL;
  }
  static LuaFunction Read(lua_State* L, int index) { return LuaFunction::FromStack(L, index); }
  static LuaFunction Check(lua_State* L, int index) {
    if (!Test(L, index)) internal::ThrowExpected(L, index, "function");
    return Read(L, index);
  }
  static void Push(lua_State* L, const LuaFunction& f) { f.Push(L); }
};

}  // namespace binding
