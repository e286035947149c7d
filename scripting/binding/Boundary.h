#pragma once

#include <exception>
#include <string>

#include "scripting/binding/ScriptError.h"

struct lua_State;

namespace binding {

namespace internal {
// Pushes the text of a caught exception; returns -1 (raise with the caller's position).
int PushCaught(lua_State* L, const char* what);
// Pushes the message of a script error from an inner call; returns -2 (raise as it is,
// it has its position already) when it came from a running script, else as PushCaught.
int PushScriptError(lua_State* L, const ScriptError& error);
// Raises the message on top as a script error: `how` is PushCaught's or PushScriptError's result.
int RaiseTop(lua_State* L, int how);
// Pushes the text of the error object at `index`: a string or number as it is, else its
// __tostring, else "(error object is a T value)". Unprotected: for error handlers.
void PushErrorText(lua_State* L, int index);

template <class F>
int RunCaught(lua_State* L, F& body) {
  try {
    return body(L);
  } catch (const ScriptError& e) {
    return PushScriptError(L, e);
  } catch (const std::exception& e) {
    return PushCaught(L, e.what());
  } catch (...) {
    return PushCaught(L, "unknown C++ exception");
  }
}
}  // namespace internal

// The error boundary of a binding function: runs `body(L)` (returning its result
// count); a C++ exception from it becomes a script error, raised only after the
// body's scope has closed so no destructor is skipped. A script error of an inner
// call passes on unchanged, with its traceback. Usage:
//   int wrap_Foo(lua_State* L) { return binding::Protect(L, [](lua_State* L) { ...; return 1; }); }
template <class F>
int Protect(lua_State* L, F&& body) {
  int results = internal::RunCaught(L, body);
  if (results < 0) return internal::RaiseTop(L, results);
  return results;
}

// The text of the error object at `index` (see PushErrorText), with a __tostring that
// fails read as "(error object is not a string)". Leaves the stack as it was.
std::string ErrorText(lua_State* L, int index);

}  // namespace binding
