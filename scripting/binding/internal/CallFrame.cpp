#include "scripting/binding/internal/CallFrame.h"

#include <lua.hpp>

#include <string>

#include "scripting/binding/ScriptError.h"

namespace binding::internal {

CallFrame::CallFrame(const std::shared_ptr<StateCore>& core) : core_(core) {
  if (core_ == nullptr || !core_->open()) return;
  L_ = core_->L();
  core_->EnterCall();
  lua_rawgeti(L_, LUA_REGISTRYINDEX, core_->tracebackRef());
  base_ = lua_gettop(L_);
}

CallFrame::~CallFrame() {
  if (L_ == nullptr) return;
  lua_settop(L_, base_ - 1);
  core_->LeaveCall();  // may run a close that waited for this call
}

void CallFrame::Run(int nargs, int nresults) {
  core_->lastTraceback.clear();
  if (lua_pcall(L_, nargs, nresults, base_) == 0) return;
  size_t length = 0;
  const char* text = lua_tolstring(L_, -1, &length);
  std::string message = text ? std::string(text, length) : std::string("unknown script error");
  std::string traceback = std::move(core_->lastTraceback);
  lua_settop(L_, base_);
  throw ScriptError(std::move(message), std::move(traceback));
}

}  // namespace binding::internal
