#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Variant.h"
#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/internal/NameCache.h"
#include "scripting/binding/internal/StateCore.h"

struct lua_State;

namespace binding {

class ScriptLoader;

// The Lua state: owns the lua_State (standard libraries open), the registry of
// exported classes, the live count of handles and the cache of functions called
// by name. Main thread only. A Close requested while a call from C++ into Lua
// runs waits until the outermost call returns; handles read dead from then on.
class State {
 public:
  using LogFn = internal::StateCore::LogFn;

  explicit State(LogFn log = {});
  explicit State(engine::Log& log);
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Null once closed.
  lua_State* L() const { return core_->L(); }
  // Open, and no close requested.
  bool IsOpen() const { return core_->open(); }
  void Close();
  int callDepth() const { return core_->depth(); }
  // Throws ScriptError when one more nested call from C++ into Lua would pass the limit
  // (StateCore::kMaxCallDepth); every call below checks it.
  void CheckNesting() const { core_->CheckNesting(); }
  // Handles of this state holding a value; back at its baseline when nothing leaks.
  int liveHandles() const { return core_->liveHandles(); }

  // The loader behind `require` and DoFile; none finds nothing.
  void SetLoader(std::shared_ptr<ScriptLoader> loader);
  ScriptLoader* loader() const { return core_->loader.get(); }

  // Runs the script file the loader finds for `name`; throws ScriptError when no
  // file matches, it does not compile, or it fails. Does nothing once closed.
  void DoFile(std::string_view name);
  // Runs text; throws ScriptError.
  void DoString(std::string_view code, const std::string& chunkName = "=(string)");
  // The state's `require`; throws ScriptError.
  void Require(std::string_view name);

  // Names: "Game.Init" is the field after the last "." of the table reached by the
  // part before it, from the globals; a name whose last "." is its first character, or
  // without one, is a global. Raw reads; each name is cut into its keys once.

  // The function with that dotted name, cached per name and checked against the
  // current value, so a reassigned function is never stale. A miss writes one log
  // line when `logMiss` and returns null. The pointer stays valid until the next
  // lookup of that name or Close (past NameCache::kMaxNames names, until a new name).
  LuaFunction* FindFunction(std::string_view name, bool logMiss = true);
  // Calls the named function with the arguments; returns its first result, nil
  // when it is missing (one log line). A script error throws ScriptError.
  engine::Variant CallFunction(std::string_view name, std::span<const engine::Variant> args = {});
  // The same without a result; reads the function afresh on every call, which is as cheap
  // as validating a cached handle.
  void CallFunctionNoResult(std::string_view name, std::span<const engine::Variant> args = {});
  // The value with that dotted name as a host value; nil when the path or the value is missing.
  engine::Variant GetObject(std::string_view name);

  // Resumes a coroutine of this state as one running call (nested calls count, a Close
  // waits for it); lua_resume's status, or LUA_ERRRUN without touching it once closed.
  int Resume(lua_State* thread, int nargs);

  internal::StateCore& core() { return *core_; }

 private:
  std::shared_ptr<internal::StateCore> core_;
  internal::NameCache names_;
};

}  // namespace binding
