#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "scripting/LuaFunctionSlot.h"

// Engine-owned: tells script functions, without arguments, when a drag on its element
// begins, moves and ends, and when the element is clicked. The event records are not read.
class UIEventCallBack : public engine::Component,
                        public engine::ui::BeginDragHandler,
                        public engine::ui::DragHandler,
                        public engine::ui::EndDragHandler,
                        public engine::ui::PointerClickHandler {
 public:
  LuaFunctionSlot beginDragFunc;
  LuaFunctionSlot dragFunc;
  LuaFunctionSlot endDragFunc;
  LuaFunctionSlot clickFunc;

  void SetBeginDragFunc(binding::LuaFunction func) { beginDragFunc.Set(std::move(func)); }
  void SetDragFunc(binding::LuaFunction func) { dragFunc.Set(std::move(func)); }
  void SetEndDragFunc(binding::LuaFunction func) { endDragFunc.Set(std::move(func)); }
  void SetClickFunc(binding::LuaFunction func) { clickFunc.Set(std::move(func)); }

  void OnBeginDrag(const engine::ui::PointerEventData&) override { beginDragFunc.Call(); }
  void OnDrag(const engine::ui::PointerEventData&) override { dragFunc.Call(); }
  void OnEndDrag(const engine::ui::PointerEventData&) override { endDragFunc.Call(); }
  void OnPointerClick(const engine::ui::PointerEventData&) override { clickFunc.Call(); }

  void OnDestroy() override {
    beginDragFunc.Release();
    dragFunc.Release();
    endDragFunc.Release();
    clickFunc.Release();
  }
};
