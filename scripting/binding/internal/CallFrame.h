#pragma once

#include <lua.hpp>

#include <memory>

#include "scripting/binding/internal/StateCore.h"

namespace binding::internal {

// One call from C++ into Lua: counts as a running call (so a Close waits for it),
// puts the traceback handler below the function, and restores the stack on exit.
// Holds the core without owning it: a core outlives its running calls (see
// StateCore::KeepUntilIdle), so the hot path takes no reference count. Inline: every
// call from the shell into the scripts passes here.
class CallFrame {
 public:
  explicit CallFrame(const std::shared_ptr<StateCore>& core) : core_(core.get()) {
    if (core_ == nullptr || !core_->open()) return;
    core_->EnterCall();
    L_ = core_->L();
    lua_rawgeti(L_, LUA_REGISTRYINDEX, core_->tracebackRef());
    base_ = lua_gettop(L_);
  }
  ~CallFrame() {
    if (L_ == nullptr) return;
    lua_settop(L_, base_ - 1);
    core_->LeaveCall();  // may run a close that waited for this call
  }
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

  // False when the state is closed (or closing): the call does nothing.
  bool ready() const { return L_ != nullptr; }
  lua_State* L() const { return L_; }

  // Calls the function below the `nargs` values on top in one protected call and
  // leaves `nresults` results; a script error becomes ScriptError.
  void Run(int nargs, int nresults) {
    if (lua_pcall(L_, nargs, nresults, base_) != 0) ThrowError();
  }

 private:
  [[noreturn]] void ThrowError();

  StateCore* core_;
  lua_State* L_ = nullptr;
  int base_ = 0;
};

}  // namespace binding::internal
