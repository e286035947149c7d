#include "scripting/Exports.h"
#include "scripting/UIJoystick.h"
#include "scripting/binding/Binding.h"

// The fields are the scene's; the handlers read the record's screen position, and skip a nil
// record with a warning.
void RegisterUIJoystick(binding::State& state) {
  using engine::ui::PointerEventData;
  using J = FloatingJoystick;
  binding::Class<UIJoystick>(state, "", "UIJoystick")
      .Base<engine::Component>()
      .Method("SetOnBeginDragFuc", &J::SetOnBeginDragFuc)
      .Method("SetOnDragFunc", &J::SetOnDragFunc)
      .Method("SetOnEndDragFuc", &J::SetOnEndDragFuc)
      .Method("OnBeginDrag", [](UIJoystick& j, const PointerEventData* e) { j.OnBeginDrag(e); })
      .Method("OnDrag", [](UIJoystick& j, const PointerEventData* e) { j.OnDrag(e); })
      .Method("OnEndDrag", [](UIJoystick& j, const PointerEventData* e) { j.OnEndDrag(e); })
      .Method("OnPointerDown",
              [](UIJoystick& j, const PointerEventData* e) { j.OnPointerDown(e); });
}
