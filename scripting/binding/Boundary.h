#pragma once

#include <exception>

#include "scripting/binding/ScriptError.h"

struct lua_State;

namespace binding {

namespace internal {
// Pushes the text of a caught exception; returns -1.
int PushCaught(lua_State* L, const char* what);
// Raises the message on top as a script error at the caller's position.
int RaiseTop(lua_State* L);

template <class F>
int RunCaught(lua_State* L, F& body) {
  try {
    return body(L);
  } catch (const std::exception& e) {
    return PushCaught(L, e.what());
  } catch (...) {
    return PushCaught(L, "unknown C++ exception");
  }
}
}  // namespace internal

// The error boundary of a binding function: runs `body(L)` (returning its result
// count); a C++ exception from it becomes a script error, raised only after the
// body's scope has closed so no destructor is skipped. Usage:
//   int wrap_Foo(lua_State* L) { return binding::Protect(L, [](lua_State* L) { ...; return 1; }); }
template <class F>
int Protect(lua_State* L, F&& body) {
  int results = internal::RunCaught(L, body);
  if (results < 0) return internal::RaiseTop(L);
  return results;
}

}  // namespace binding
