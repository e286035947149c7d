/*
 * Describes the script components to the engine's registry, so that they can be created by name
 * and their listed fields filled from scene data and carried over to copies.
 * RegisterScriptComponents is the entry point and passes the same registry on to the helper for
 * forwarders and effects. The FieldDecoder and FieldCopier specializations teach the field system
 * about BindItem, the element type of the bindObjs lists. State that a component works out at run
 * time is left out of its field list.
 */
#include "scripting/ScriptComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "scripting/AnimatonEventForLua.h"
#include "scripting/BindItem.h"
#include "scripting/CameraAddToMain.h"
#include "scripting/CameraFollow.h"
#include "scripting/ClickCollision2DEvent.h"
#include "scripting/ClickCollisionEvent.h"
#include "scripting/ClickListener.h"
#include "scripting/Collision2DEvent.h"
#include "scripting/CollisionEvent.h"
#include "scripting/EffectScaler.h"
#include "scripting/EventGraphic.h"
#include "scripting/GameCamera.h"
#include "scripting/KeyTest.h"
#include "scripting/LanguageText.h"
#include "scripting/LuaBehaviour.h"
#include "scripting/LuaSubItem.h"
#include "scripting/LuaUIPointCustom.h"
#include "scripting/MaterialFollowOffset.h"
#include "scripting/MaterialOffset.h"
#include "scripting/PressListener.h"
#include "scripting/RichTextLinkClick.h"
#include "scripting/RigidBodyCustom.h"
#include "scripting/SafeAreaMono.h"
#include "scripting/UIBtnStick.h"
#include "scripting/UIEventCallBack.h"
#include "scripting/UIJoystick.h"

namespace engine {

// Both specializations stand before the registrations, because a template has to be specialized
// before its first use would instantiate the general one.
template <>
struct FieldDecoder<BindItem> {
  // Absent keys keep BindItem's defaults. An item with just "name" and a two-element "objArr"
  // therefore has an empty obj, and LuaSubItem binds it as a list of two.
  static BindItem Decode(const nlohmann::json& v, const ReferenceResolver& r) {
    if (!v.is_object()) detail::FieldTypeError("a bind item object", v);
    BindItem item;
    for (auto& [key, value] : v.items()) {
      if (key == "name") {
        item.name = FieldDecoder<std::string>::Decode(value, r);
      } else if (key == "obj") {
        item.obj = FieldDecoder<Ref<Object>>::Decode(value, r);
      } else if (key == "objArr") {
        if (!value.is_array()) detail::FieldTypeError("an array of references", value);
        for (const nlohmann::json& element : value)
          item.objArr.push_back(FieldDecoder<Ref<Object>>::Decode(element, r));
      } else {
        // An unknown key stops the load with an error, so a misspelt "objArr" cannot pass as an
        // item without objects. A new BindItem member needs a branch here and an entry in Copy
        // below.
        throw SceneFileError("unknown bind item key \"" + key + "\"");
      }
    }
    return item;
  }
};

// A copy of a list item binds the copy's own objects; objects outside the copy stay.
template <>
struct FieldCopier<BindItem> {
  // The values are given in the order name, obj, objArr, which has to match the order BindItem
  // takes them in. Both kinds of reference go through the map, while the name is copied as it is.
  static BindItem Copy(const BindItem& item, const CloneMap& map) {
    return {item.name, FieldCopier<Ref<Object>>::Copy(item.obj, map),
            FieldCopier<std::vector<Ref<Object>>>::Copy(item.objArr, map)};
  }
};

}  // namespace engine

namespace {

// Registers one joystick class under its own name with the fields of FloatingJoystick, so T has to
// derive from it. A field added here reaches both joystick components.
template <class T>
void RegisterJoystick(engine::ComponentRegistry& registry, const char* name) {
  registry.Register<T>(name)
      .Field("joystickTr", &FloatingJoystick::joystickTr)
      .Field("joystickPointTr", &FloatingJoystick::joystickPointTr)
      .Field("parentTr", &FloatingJoystick::parentTr)
      .Field("distance", &FloatingJoystick::distance)
      .Field("callFucDistance", &FloatingJoystick::callFucDistance);
}

// The forwarders, the joysticks and the scene effects. Script functions are not fields:
// scripts set them, and a copy of an object starts without them.
void RegisterForwardersAndEffects(engine::ComponentRegistry& registry) {
  // No fields: its only member is the script function slot, which SetCustomFunc fills.
  registry.Register<LuaUIPointCustom>("LuaUIPointCustom");
  registry.Register<AnimatonEventForLua>("AnimatonEventForLua");
  registry.Register<ClickCollision2DEvent>("ClickCollision2DEvent")
      .Field("myCamera", &ClickCollision2DEvent::myCamera);
  registry.Register<ClickCollisionEvent>("ClickCollisionEvent")
      .Field("myCamera", &ClickCollisionEvent::myCamera)
      .Field("rayDis", &ClickCollisionEvent::rayDis);
  registry.Register<Collision2DEvent>("Collision2DEvent");
  registry.Register<CollisionEvent>("CollisionEvent");
  registry.Register<RichTextLinkClick>("RichTextLinkClick")
      .Field("m_LinkText", &RichTextLinkClick::m_LinkText);
  registry.Register<UIEventCallBack>("UIEventCallBack");
  registry.Register<KeyTest>("KeyTest");
  RegisterJoystick<UIJoystick>(registry, "UIJoystick");
  RegisterJoystick<UIBtnStick>(registry, "UIBtnStick");
  registry.Register<CameraFollow>("CameraFollow")
      .Field("followTr", &CameraFollow::followTr)
      .Field("isFollow", &CameraFollow::isFollow)
      .Field("followSpeed", &CameraFollow::followSpeed)
      .Field("offset", &CameraFollow::offset);
  // Only the settings are listed. Start derives offsetId and followm from them, and curOffset
  // begins at zero.
  registry.Register<MaterialOffset>("MaterialOffset")
      .Field("follow", &MaterialOffset::follow)
      .Field("offsetName", &MaterialOffset::offsetName)
      .Field("isOffset", &MaterialOffset::isOffset)
      .Field("followSpeed", &MaterialOffset::followSpeed)
      .Field("isSharedMaterial", &MaterialOffset::isSharedMaterial);
  // startPos is not a field, because Start takes it from the target; a copy measures the movement
  // from where the target is when the copy starts.
  registry.Register<MaterialFollowOffset>("MaterialFollowOffset")
      .Field("target", &MaterialFollowOffset::target)
      .Field("follow", &MaterialFollowOffset::follow)
      .Field("offsetName", &MaterialFollowOffset::offsetName)
      .Field("isOffset", &MaterialFollowOffset::isOffset)
      .Field("followSpeed", &MaterialFollowOffset::followSpeed)
      .Field("isJustX", &MaterialFollowOffset::isJustX)
      .Field("isSharedMaterial", &MaterialFollowOffset::isSharedMaterial);
  // The running jump and the height alarm are not listed, so a copy made in mid-jump does not
  // continue it. With isStart set in the scene, the first Update starts a test jump from
  // tempDirection and tempInitialSpeed.
  registry.Register<RigidBodyCustom>("RigidBodyCustom")
      .Field("isUseGravity", &RigidBodyCustom::isUseGravity)
      .Field("isUseAirResistance", &RigidBodyCustom::isUseAirResistance)
      .Field("gravity", &RigidBodyCustom::gravity)
      .Field("airResistance", &RigidBodyCustom::airResistance)
      .Field("isStart", &RigidBodyCustom::isStart)
      .Field("tempDirection", &RigidBodyCustom::tempDirection)
      .Field("tempInitialSpeed", &RigidBodyCustom::tempInitialSpeed);
  // The scale applied travels with a copy, whose effects carry it already.
  registry.Register<EffectScaler>("EffectScaler")
      .Field("prevScale", &EffectScaler::prevScale)
      .Field("particleScale", &EffectScaler::particleScale)
      .Field("alsoScaleGameobject", &EffectScaler::alsoScaleGameobject);
}

}  // namespace

// Has to run before a scene that names one of these components is built. The strings are the names
// used from outside, so a C++ member can be renamed as long as its string stays the same.
void RegisterScriptComponents(engine::ComponentRegistry& registry) {
  // The two methods can be called by name with an object argument. OnClick ignores the argument.
  registry.Register<LuaBehaviour>("LuaBehaviour")
      .Field("luaFile", &LuaBehaviour::luaFile)
      .Field("singleton", &LuaBehaviour::singleton)
      .Field("bindObjs", &LuaBehaviour::bindObjs)
      .Method("OnClick", [](LuaBehaviour& b, engine::Object*) { b.OnClick(); })
      .Method("OnClickEvent", [](LuaBehaviour& b, engine::Object* argument) {
        // The cast gives null when the argument is null or is not a SceneObject, and OnClickEvent
        // is called all the same.
        b.OnClickEvent(dynamic_cast<engine::SceneObject*>(argument));
      });
  // luatab is left out because Awake fetches the table through luaFile; each copy gets a handle of
  // its own that way and releases it at destruction.
  registry.Register<LuaSubItem>("LuaSubItem")
      .Field("bindObjs", &LuaSubItem::bindObjs)
      .Field("luaFile", &LuaSubItem::luaFile)
      .Field("field", &LuaSubItem::field);
  registry.Register<LanguageText>("LanguageText")
      .Field("languageId", &LanguageText::languageId)
      .Field("txt", &LanguageText::txt);
  registry.Register<uiext::ClickListener>("ClickListener");
  // Neither isPressed nor the callback is a field, so a copy starts unpressed and reports nothing
  // until code sets onPress.
  registry.Register<uiext::PressListener>("PressListener");
  // raycastTarget is a member of the base class Graphic, so the pointer to it is converted to a
  // member pointer of EventGraphic.
  registry.Register<uiext::EventGraphic>("EventGraphic")
      .Field("raycastTarget",
             static_cast<bool uiext::EventGraphic::*>(&engine::ui::Graphic::raycastTarget));
  registry.Register<GameCamera>("GameCamera")
      .Field("devWidth", &GameCamera::devWidth)
      .Field("devHeight", &GameCamera::devHeight)
      .Field("offetValue", &GameCamera::offetValue)
      .Field("isNeedTimerUpdate", &GameCamera::isNeedTimerUpdate)
      .Field("isWidthScale", &GameCamera::isWidthScale);
  registry.Register<CameraAddToMain>("CameraAddToMain").Field("myc", &CameraAddToMain::myc);
  // Nothing to list: Start sets the panel, the id and the watcher, so each copy registers for
  // itself.
  registry.Register<Halvern::SafeAreaMono>("SafeAreaMono");
  RegisterForwardersAndEffects(registry);
}
