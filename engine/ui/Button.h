#pragma once

#include <vector>

#include "engine/scene/PersistentCall.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// Engine-owned: a push button. A click (by the pointer or by Click) runs the click
// listeners in the order they were added.
class Button : public Selectable, public PointerClickHandler {
 public:
  Button();

  UiEvent<>& onClick() { return onClick_; }
  // A call that a scene file binds to the click, as a listener of its own. Kept, so that a
  // copy of the button gets the call pointed at the copy's objects.
  void AddPersistentCall(PersistentCall call);
  const std::vector<PersistentCall>& persistentCalls() const { return persistentCalls_; }

  // Clicks as a person would: nothing happens unless the button is interactable.
  // True when the listeners ran.
  bool Click();

  void OnPointerClick(const PointerEventData& event) override;

 private:
  UiEvent<> onClick_;
  std::vector<PersistentCall> persistentCalls_;
};

}  // namespace engine::ui
