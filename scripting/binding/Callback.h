#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/Value.h"

namespace binding {

namespace internal {
template <class Sig>
struct Bridge;
template <class R, class... A>
struct Bridge<R(A...)> {
  static std::function<R(A...)> Make(LuaFunction function) {
    if (!function.alive()) return {};
    auto held = std::make_shared<LuaFunction>(std::move(function));
    return [held](A... args) -> R { return held->template Invoke<R>(args...); };
  }
};
}  // namespace internal

// A host callback that calls the script function. It shares the function's
// handle: once the state has closed, calling it does nothing (returns R{}).
// A script error throws ScriptError to whoever calls the callback.
template <class Sig>
std::function<Sig> MakeCallback(LuaFunction function) {
  return internal::Bridge<Sig>::Make(std::move(function));
}

// Bound functions taking a std::function accept a plain script function (or nil).
template <class R, class... A>
struct Value<std::function<R(A...)>> {
  static constexpr bool kBound = false;
  static bool Test(lua_State* L, int index) { return Value<LuaFunction>::Test(L, index); }
  static std::function<R(A...)> Read(lua_State* L, int index) {
    return MakeCallback<R(A...)>(Value<LuaFunction>::Read(L, index));
  }
  static std::function<R(A...)> Check(lua_State* L, int index) {
    return MakeCallback<R(A...)>(Value<LuaFunction>::Check(L, index));
  }
};

}  // namespace binding
