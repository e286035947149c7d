#pragma once

#include <exception>

#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// Engine-owned: base of the elements a person operates (button, toggle, slider, input
// field). A person can operate one only while it is interactable, enabled and its
// object is active in the hierarchy.
class Selectable : public Component {
 public:
  bool interactable = true;

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

 protected:
  // Listeners that throw are logged as exceptions; the other listeners still run.
  template <class... Args>
  void LogErrorsOf(UiEvent<Args...>& event) {
    event.SetErrorHandler([this](std::exception_ptr error) { LogListenerError(error); });
  }

 private:
  void LogListenerError(std::exception_ptr error);
};

}  // namespace engine::ui
