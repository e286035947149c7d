#include "scripting/Exports.h"
#include "scripting/UIEventCallBack.h"
#include "scripting/binding/Binding.h"
#include "scripting/internal/PointerHandlersBinding.h"

void RegisterUIEventCallBack(binding::State& state) {
  using U = UIEventCallBack;
  binding::Class<U>(state, "", "UIEventCallBack")
      .Base<engine::Component>()
      .Method("SetBeginDragFunc", &U::SetBeginDragFunc)
      .Method("SetDragFunc", &U::SetDragFunc)
      .Method("SetEndDragFunc", &U::SetEndDragFunc)
      .Method("SetClickFunc", &U::SetClickFunc)
      .Method("OnBeginDrag", PointerHandler<U>(&U::OnBeginDrag))
      .Method("OnDrag", PointerHandler<U>(&U::OnDrag))
      .Method("OnEndDrag", PointerHandler<U>(&U::OnEndDrag))
      .Method("OnPointerClick", PointerHandler<U>(&U::OnPointerClick));
}
