#pragma once

#include <memory>

#include "scripting/binding/internal/StateCore.h"

struct lua_State;

namespace binding::internal {

// One call from C++ into Lua: counts as a running call (so a Close waits for it),
// puts the traceback handler below the function, and restores the stack on exit.
class CallFrame {
 public:
  explicit CallFrame(const std::shared_ptr<StateCore>& core);
  ~CallFrame();
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

  // False when the state is closed (or closing): the call does nothing.
  bool ready() const { return L_ != nullptr; }
  lua_State* L() const { return L_; }

  // Calls the function below the `nargs` values on top in one protected call and
  // leaves `nresults` results; a script error becomes ScriptError.
  void Run(int nargs, int nresults);

 private:
  std::shared_ptr<StateCore> core_;
  lua_State* L_ = nullptr;
  int base_ = 0;
};

}  // namespace binding::internal
