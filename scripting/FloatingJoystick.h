#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/PointerEvents.h"
#include "scripting/LuaFunctionSlot.h"
#include "scripting/internal/OnceWarning.h"

// Engine-owned: the behaviour of the on-screen joysticks UIJoystick and UIBtnStick, on an
// interface element that takes pointer events. A press puts the base (joystickTr) at the
// press point and centres the knob (joystickPointTr); a drag moves the knob with the drag
// vector, clamped to `distance`, and reports the drag's angle in parentTr's x-y plane
// (radians, -pi to pi, -pi exactly along -x) to onDragFunc once it differs from the last
// reported one by more than callFucDistance. Points are the events' screen positions seen
// through the interface camera (Util::GetUICamera, taken before the first frame, again
// while there is none). An event without a camera, a needed transform or a record warns
// once and is skipped.
class FloatingJoystick : public engine::Component,
                         public engine::ui::BeginDragHandler,
                         public engine::ui::DragHandler,
                         public engine::ui::EndDragHandler,
                         public engine::ui::PointerDownHandler {
 public:
  static constexpr float kUnreported = 10000;

  engine::Ref<engine::SceneObject> joystickTr;
  engine::Ref<engine::SceneObject> joystickPointTr;
  engine::Ref<engine::SceneObject> parentTr;
  float distance = 0;
  float callFucDistance = 0;
  float curDirection = 0;
  float preDirection = 0;
  LuaFunctionSlot onBeginDragFuc;
  LuaFunctionSlot onEndDragFuc;
  LuaFunctionSlot onDragFunc;
  engine::Ref<engine::Camera> uic;
  engine::Vec3 beginPos{};

  void SetOnBeginDragFuc(binding::LuaFunction luaf) { onBeginDragFuc.Set(std::move(luaf)); }
  void SetOnDragFunc(binding::LuaFunction luaf) { onDragFunc.Set(std::move(luaf)); }
  void SetOnEndDragFuc(binding::LuaFunction luaf) { onEndDragFuc.Set(std::move(luaf)); }

  void OnBeginDrag(const engine::ui::PointerEventData& event) override;
  void OnDrag(const engine::ui::PointerEventData& event) override;
  void OnEndDrag(const engine::ui::PointerEventData& event) override;
  void OnPointerDown(const engine::ui::PointerEventData& event) override;

  // The handlers as scripts call them: a nil record is warned about and skipped.
  void OnBeginDrag(const engine::ui::PointerEventData* event);
  void OnDrag(const engine::ui::PointerEventData* event);
  void OnEndDrag(const engine::ui::PointerEventData* event);
  void OnPointerDown(const engine::ui::PointerEventData* event);

  void Start() override;
  void OnDestroy() override;

 protected:
  // `type` names the class in warnings.
  explicit FloatingJoystick(const char* type) : type_(type) {}

 private:
  // The interface camera, looked up when there is none; null (warned about) when missing.
  engine::Camera* Camera();
  // False (warned about) when the object is missing.
  bool Need(const engine::Ref<engine::SceneObject>& object, const char* name);
  engine::Vec3 WorldPoint(engine::Camera& camera, const engine::ui::PointerEventData& event) const;
  void Warn(const char* problem);

  const char* type_;
  OnceWarning warning_;
};
