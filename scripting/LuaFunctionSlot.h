#pragma once

#include <memory>
#include <utility>

#include "scripting/binding/LuaFunction.h"

// One event's script function, held by the component that forwards the event to scripts.
// Set releases the function held before, if it is still alive, and holds the new one; an
// empty handle (a script's nil) leaves the slot empty. The function is alive while the
// slot holds it and its state is open. A call runs through a strong copy of the handle, so
// a function that replaces or clears its own slot while it runs is not freed under it.
class LuaFunctionSlot {
 public:
  LuaFunctionSlot() = default;
  LuaFunctionSlot(const LuaFunctionSlot&) = delete;
  LuaFunctionSlot& operator=(const LuaFunctionSlot&) = delete;
  ~LuaFunctionSlot() { Release(); }

  void Set(binding::LuaFunction function) {
    Release();
    if (function.alive()) function_ = std::make_shared<binding::LuaFunction>(std::move(function));
  }
  bool alive() const { return function_ != nullptr && function_->alive(); }
  // Releases the function if it is alive; the slot is empty after.
  void Release() {
    std::shared_ptr<binding::LuaFunction> held = std::move(function_);
    function_.reset();
    if (held) held->Release();
  }

  // Calls the function with the arguments (converted as the binding layer pushes them) when
  // it is alive; false when nothing was called. A script error throws binding::ScriptError.
  template <class... A>
  bool Call(const A&... args) const {
    std::shared_ptr<binding::LuaFunction> held = function_;
    if (held == nullptr || !held->alive()) return false;
    held->Call(args...);
    return true;
  }

 private:
  std::shared_ptr<binding::LuaFunction> function_;
};
