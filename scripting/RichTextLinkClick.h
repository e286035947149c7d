#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"
#include "scripting/LuaFunctionSlot.h"
#include "scripting/internal/OnceWarning.h"

// Engine-owned: when its element is clicked, finds the link of m_LinkText under the
// pointer, as the interface camera (Util::GetUICamera) shows it, and hands the link's id to
// luaFuc. The event record is not read. Without an interface camera it warns once and
// skips the clicks.
class RichTextLinkClick : public engine::Component, public engine::ui::PointerClickHandler {
 public:
  engine::Ref<engine::ui::Text> m_LinkText;
  LuaFunctionSlot luaFuc;

  void SetLuaFuc(binding::LuaFunction luaf) { luaFuc.Set(std::move(luaf)); }

  void OnPointerClick(const engine::ui::PointerEventData& event) override;
  void OnDestroy() override { luaFuc.Release(); }

 private:
  OnceWarning warning_;
};
