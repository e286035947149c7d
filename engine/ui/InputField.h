#pragma once

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// Engine-owned: a line of text a person types. Editing ends with EndEdit, which runs
// the end-of-edit listeners with the text.
class InputField : public Selectable {
 public:
  InputField();

  std::string text;
  UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

  // Ends editing as a person would (nothing happens unless interactable). True when
  // the listeners ran.
  bool EndEdit();

 private:
  UiEvent<const std::string&> onEndEdit_;
};

}  // namespace engine::ui
