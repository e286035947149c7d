#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {

// A method that scene files may bind to an interface event; `argument` may be null.
using PersistentMethod = std::function<void(Component&, Object* argument)>;

// A call a scene file binds to an interface event: a registered method of a component with
// an optional object argument. Kept as data, so a copy of the tree can point it at the
// copies. Calling does nothing once the target is gone and passes null for an argument
// that is gone.
struct PersistentCall {
  Ref<Component> target;
  PersistentMethod method;
  Ref<Object> argument;

  void operator()() const {
    if (Component* c = target.get(); c != nullptr && method) method(*c, argument.get());
  }
};

}  // namespace engine
