#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"

void RegisterUiTypes(binding::State& state) {
  using engine::ui::Button;
  using engine::ui::Text;
  binding::Class<Text>(state, "", "Text").Base<engine::Component>().Field("text", &Text::text);
  binding::Class<Button>(state, "", "Button")
      .Base<engine::Component>()
      .Field("interactable", &Button::interactable)
      .Method("Click", &Button::Click);
}
