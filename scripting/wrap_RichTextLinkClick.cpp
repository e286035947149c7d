#include "scripting/Exports.h"
#include "scripting/RichTextLinkClick.h"
#include "scripting/binding/Binding.h"
#include "scripting/internal/PointerHandlersBinding.h"

void RegisterRichTextLinkClick(binding::State& state) {
  using R = RichTextLinkClick;
  binding::Class<R>(state, "", "RichTextLinkClick")
      .Base<engine::Component>()
      .Method("SetLuaFuc", &R::SetLuaFuc)
      .Method("OnPointerClick", PointerHandler<R>(&R::OnPointerClick))
      .Field("m_LinkText", &R::m_LinkText);
}
