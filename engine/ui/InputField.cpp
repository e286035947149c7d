#include "engine/ui/InputField.h"

namespace engine::ui {

InputField::InputField() { LogErrorsOf(onEndEdit_); }

bool InputField::EndEdit() {
  if (!IsInteractable()) return false;
  std::string copy = text;  // a listener may change the text
  onEndEdit_.Invoke(copy);
  return true;
}

}  // namespace engine::ui
