#pragma once

#include "core/IScriptFunction.h"
#include "scripting/binding/LuaFunction.h"

namespace Norvane {

// A script function held by native code (timers), over the binding layer's handle:
// dead once its state has closed, released exactly once.
class LuaScriptFunction : public IScriptFunction {
 public:
  explicit LuaScriptFunction(binding::LuaFunction function) : function_(std::move(function)) {}

  bool IsAlive() const override { return function_.alive(); }
  void Call() override { function_.Call(); }
  void Call(const engine::Variant& arg) override { function_.Call(arg); }
  void Release() noexcept override { function_.Release(); }

 private:
  binding::LuaFunction function_;
};

}  // namespace Norvane
