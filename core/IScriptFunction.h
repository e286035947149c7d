#pragma once

#include "engine/core/Variant.h"

// A script function held by native code (a timer's callback). The binding layer
// implements it over its move-only function handle. The holder calls Release exactly
// once, when it is done with the function; a handle dropped without Release (at the end
// of the process) must not touch a closed state.
class IScriptFunction {
 public:
  virtual ~IScriptFunction() = default;

  // False once the function's state has closed; calls are skipped then.
  virtual bool IsAlive() const = 0;
  // A script error surfaces as an exception of the binding layer.
  virtual void Call() = 0;
  virtual void Call(const engine::Variant& arg) = 0;
  virtual void Release() noexcept = 0;
};
