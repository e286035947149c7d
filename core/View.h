#pragma once

#include "core/Manager.h"
#include "engine/core/Variant.h"

namespace Norvane {

// The command facility's view interface: a view hears the facility's messages.
class IView {
 public:
  virtual ~IView() = default;
  virtual void OnMessage(const engine::Variant& message) = 0;
};

// A manager that is also a view. Declared for the scripts' framework; the shell never
// makes one, and its messages change nothing.
class View : public Manager, public IView {
 public:
  void OnMessage(const engine::Variant& message) override { (void)message; }
};

}  // namespace Norvane
