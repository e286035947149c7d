#pragma once

namespace engine {
class ComponentRegistry;
}

// The script components that scene and template files may name: LuaBehaviour, LuaSubItem,
// LanguageText, the pointer helpers ClickListener, PressListener and EventGraphic, and the
// screen adaptation components GameCamera {devWidth, devHeight, offetValue, isNeedTimerUpdate,
// isWidthScale}, CameraAddToMain {myc} and SafeAreaMono {}; the event forwarders
// LuaUIPointCustom, AnimatonEventForLua, ClickCollision2DEvent {myCamera},
// ClickCollisionEvent {myCamera, rayDis}, Collision2DEvent, CollisionEvent,
// RichTextLinkClick {m_LinkText}, UIEventCallBack and KeyTest; the joysticks UIJoystick and
// UIBtnStick {joystickTr, joystickPointTr, parentTr, distance, callFucDistance}; the scene
// effects CameraFollow {followTr, isFollow, followSpeed, offset}, MaterialOffset {follow,
// offsetName, isOffset, followSpeed, isSharedMaterial}, MaterialFollowOffset {target, follow,
// offsetName, isOffset, followSpeed, isJustX, isSharedMaterial}, RigidBodyCustom
// {isUseGravity, isUseAirResistance, gravity, airResistance, isStart, tempDirection,
// tempInitialSpeed} and EffectScaler {prevScale, particleScale, alsoScaleGameobject}. A copy
// of an object (Util.Instantiate) points its references, bind lists included, into the copy.
// A bind list is an array of
//   {"name": "btnOk", "obj": {"ref": "Panel/Ok"}, "objArr": [{"ref": "Panel/A"}, ...]}
// whose references may name a component ({"ref": "Panel", "component": "LuaSubItem"}).
// LuaBehaviour offers OnClick and OnClickEvent to a button's persistent "onClick" calls.
void RegisterScriptComponents(engine::ComponentRegistry& registry);
