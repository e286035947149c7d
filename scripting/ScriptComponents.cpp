#include "scripting/ScriptComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "scripting/BindItem.h"
#include "scripting/CameraAddToMain.h"
#include "scripting/ClickListener.h"
#include "scripting/EventGraphic.h"
#include "scripting/GameCamera.h"
#include "scripting/LanguageText.h"
#include "scripting/LuaBehaviour.h"
#include "scripting/LuaSubItem.h"
#include "scripting/PressListener.h"
#include "scripting/SafeAreaMono.h"

namespace engine {

template <>
struct FieldDecoder<BindItem> {
  static BindItem Decode(const nlohmann::json& v, const ReferenceResolver& r) {
    if (!v.is_object()) detail::FieldTypeError("a bind item object", v);
    BindItem item;
    for (auto& [key, value] : v.items()) {
      if (key == "name") {
        item.name = FieldDecoder<std::string>::Decode(value, r);
      } else if (key == "obj") {
        item.obj = Ref<Object>(r.ResolveEngineObject(value));
      } else if (key == "objArr") {
        if (!value.is_array()) detail::FieldTypeError("an array of references", value);
        for (const nlohmann::json& element : value)
          item.objArr.emplace_back(r.ResolveEngineObject(element));
      } else {
        throw SceneFileError("unknown bind item key \"" + key + "\"");
      }
    }
    return item;
  }
};

}  // namespace engine

void RegisterScriptComponents(engine::ComponentRegistry& registry) {
  registry.Register<LuaBehaviour>("LuaBehaviour")
      .Field("luaFile", &LuaBehaviour::luaFile)
      .Field("singleton", &LuaBehaviour::singleton)
      .Field("bindObjs", &LuaBehaviour::bindObjs)
      .Method("OnClick", [](LuaBehaviour& b, engine::Object*) { b.OnClick(); })
      .Method("OnClickEvent", [](LuaBehaviour& b, engine::Object* argument) {
        b.OnClickEvent(dynamic_cast<engine::SceneObject*>(argument));
      });
  registry.Register<LuaSubItem>("LuaSubItem")
      .Field("bindObjs", &LuaSubItem::bindObjs)
      .Field("luaFile", &LuaSubItem::luaFile)
      .Field("field", &LuaSubItem::field);
  registry.Register<LanguageText>("LanguageText")
      .Field("languageId", &LanguageText::languageId)
      .Field("txt", &LanguageText::txt);
  registry.Register<uiext::ClickListener>("ClickListener");
  registry.Register<uiext::PressListener>("PressListener");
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
  registry.Register<Halvern::SafeAreaMono>("SafeAreaMono");
}
