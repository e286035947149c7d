#pragma once

#include "core/IScriptFunction.h"

namespace Norvane {

// A script function that a load completion calls with two arguments: the asset (or the
// copy) and the caller's parameter. Released exactly once by its holder, as every script
// function.
class IScriptFunction2 : public IScriptFunction {
 public:
  using IScriptFunction::Call;
  virtual void Call(const engine::Variant& first, const engine::Variant& second) = 0;
};

}  // namespace Norvane
