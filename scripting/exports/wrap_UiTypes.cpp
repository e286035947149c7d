/*
 * Binds the text and button components and the pointer event record. Only the record has New, so
 * scripts can build one themselves, while texts and buttons have to come from the engine.
 */
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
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
  // What scripts hand to the pointer handlers of the forwarders and the joystick.
  using engine::ui::PointerEventData;
  // New gives a default record; a script sets the positions it needs before passing it on.
  binding::Class<PointerEventData>(state, "", "PointerEventData")
      .New([] { return std::make_shared<PointerEventData>(); })
      .Field("position", &PointerEventData::position)
      .Field("pressPosition", &PointerEventData::pressPosition);
}
