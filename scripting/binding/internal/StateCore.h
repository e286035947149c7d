#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "scripting/binding/internal/ClassInfo.h"

struct lua_State;

namespace binding {
class ScriptLoader;
}

namespace binding::internal {

struct Method;

// The shared part of a state: the lua_State, the class registry and the
// bookkeeping that handles and calls need. Handles and running calls keep it
// alive, so a close requested during a call can wait for the call to return.
class StateCore : public std::enable_shared_from_this<StateCore> {
 public:
  using LogFn = std::function<void(engine::LogType, const std::string&)>;

  explicit StateCore(LogFn log);
  ~StateCore();
  StateCore(const StateCore&) = delete;
  StateCore& operator=(const StateCore&) = delete;

  // The core of a state made by this layer.
  static StateCore& From(lua_State* L);

  lua_State* L() const { return L_; }
  // Open and not waiting to close: new calls and handles may use it.
  bool open() const { return L_ != nullptr && !closePending_; }

  // Closes now, or when the outermost call returns. The record outlives the close even
  // when a finalizer drops its last owner.
  void RequestClose();

  // Calls from C++ into Lua nest at most this deep; one more raises a script error, so
  // a script that recurses through the shell cannot exhaust the C stack.
  static constexpr int kMaxCallDepth = 200;
  // Throws ScriptError when another nested call would pass kMaxCallDepth.
  void CheckNesting() const {
    if (depth_ >= kMaxCallDepth) ThrowTooDeep();
  }
  void EnterCall() {
    CheckNesting();
    ++depth_;
  }
  // The last call out may destroy this record (see KeepUntilIdle).
  void LeaveCall() {
    if (--depth_ == 0 && (closePending_ || keepUntilIdle_ || !crossingMessage_.empty()))
      BecomeIdle();
  }
  int depth() const { return depth_; }
  // Its State is gone while calls run: the record keeps itself (`self`) until the
  // outermost call has returned and the close it waited for has run.
  void KeepUntilIdle(std::shared_ptr<StateCore> self) { keepUntilIdle_ = std::move(self); }

  int liveHandles() const { return liveHandles_; }
  void HandleTaken() { ++liveHandles_; }
  void HandleReleased() { --liveHandles_; }

  const ClassInfo* Find(std::type_index type) const;
  ClassInfo& AddClass(const std::type_info& type);
  // Every name registered for scripts ("Norvane.AppConst", "Norvane.AppConst.sdkId").
  void RecordExport(std::string name) { exportNames_.push_back(std::move(name)); }
  const std::vector<std::string>& exportNames() const { return exportNames_; }
  // Every class and library by full name ("Norvane.LuaHelper") with its C++ type, which
  // is void for a library that names none. A later registration of the name wins.
  void RecordClass(const std::string& fullName, std::type_index type) {
    classNames_.insert_or_assign(fullName, type);
  }
  std::optional<std::type_index> FindClass(const std::string& fullName) const;
  Method& Keep(std::unique_ptr<Method> method);

  void Write(engine::LogType type, const std::string& message) const;
  // Warns once per type that a value without script binding was handed to scripts.
  void WarnUnbound(std::type_index type);

  // Registry references made at opening.
  int tracebackRef() const { return tracebackRef_; }
  int identityRef() const { return identityRef_; }
  int eqRef() const { return eqRef_; }
  int tostringRef() const { return tostringRef_; }
  int gcRef() const { return gcRef_; }
  int indexFactoryRef() const { return indexFactoryRef_; }
  int newindexFactoryRef() const { return newindexFactoryRef_; }
  int staticIndexFactoryRef() const { return staticIndexFactoryRef_; }
  int staticNewindexFactoryRef() const { return staticNewindexFactoryRef_; }

  // Set by the traceback handler just before a protected call returns its error;
  // taken (left empty) by the call that reads it.
  std::string lastTraceback;
  // A script error passing back into Lua through a binding function: its message as
  // raised and the traceback taken where it began. The traceback handler of an outer
  // call reuses it for the same message, so the error keeps one position prefix and
  // its first traceback however many boundaries it crosses.
  void KeepCrossing(std::string message, std::string traceback);
  // The traceback kept for `message`, or null.
  const std::string* CrossingTraceback(std::string_view message) const;

  std::shared_ptr<ScriptLoader> loader;

 private:
  void CloseNow();
  void BecomeIdle();
  [[noreturn]] static void ThrowTooDeep();

  lua_State* L_ = nullptr;
  LogFn log_;
  int depth_ = 0;
  bool closePending_ = false;
  int liveHandles_ = 0;
  std::vector<std::string> exportNames_;
  std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> classes_;
  std::unordered_map<std::string, std::type_index> classNames_;
  std::vector<std::unique_ptr<Method>> methods_;
  std::unordered_set<std::type_index> warned_;
  std::shared_ptr<StateCore> keepUntilIdle_;
  std::string crossingMessage_;
  std::string crossingTraceback_;
  int tracebackRef_ = -2;
  int identityRef_ = -2;
  int eqRef_ = -2;
  int tostringRef_ = -2;
  int gcRef_ = -2;
  int indexFactoryRef_ = -2;
  int newindexFactoryRef_ = -2;
  int staticIndexFactoryRef_ = -2;
  int staticNewindexFactoryRef_ = -2;
};

}  // namespace binding::internal
