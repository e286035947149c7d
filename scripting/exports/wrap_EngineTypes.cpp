#include "core/Util.h"
#include "engine/Engine.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"

namespace {

engine::Engine& Current() {
  engine::Engine* e = Util::engine();
  if (e == nullptr) throw std::runtime_error("no engine is running");
  return *e;
}

}  // namespace

void RegisterEngineTypes(binding::State& state) {
  binding::Class<engine::Object>(state, "", "Object").Var("name", [](const engine::Object& o) {
    return o.name();
  });

  binding::Class<engine::SceneObject>(state, "", "SceneObject")
      .Base<engine::Object>()
      .Var("activeSelf", &engine::SceneObject::activeSelf)
      .Var("activeInHierarchy", &engine::SceneObject::activeInHierarchy)
      .Var("tag", [](const engine::SceneObject& o) { return o.tag(); })
      .Method("SetActive", &engine::SceneObject::SetActive)
      .Method("FindChild",
              [](engine::SceneObject& o, const std::string& path) { return o.FindChild(path); })
      .Static("Find", [](const std::string& path) { return Current().scene().Find(path); })
      .Static("Destroy", [](engine::SceneObject& o) { o.scene().Destroy(o); });

  binding::Class<engine::Component>(state, "", "Component")
      .Base<engine::Object>()
      .Var("gameObject", [](const engine::Component& c) { return &c.gameObject(); })
      .Var("enabled", &engine::Component::enabled, &engine::Component::SetEnabled);

  binding::Library(state, "", "Application")
      .Static(
          "Quit", [] { Current().Quit(0); }, [](int32_t code) { Current().Quit(code); })
      .Static("OpenURL",
              [](const std::string& url) { Current().device().openedUrls.push_back(url); })
      .StaticVar(
          "targetFrameRate", [] { return Current().device().targetFrameRate; },
          [](int32_t rate) { Current().device().targetFrameRate = rate; })
      .StaticVar("isMobilePlatform", [] { return Current().device().IsMobile(); })
      .StaticVar("persistentDataPath", [] { return Current().device().persistentDataPath; })
      .StaticVar("dataPath", [] { return Current().device().dataPath; });

  binding::Library(state, "", "Time")
      .StaticVar("time", [] { return Current().clock().time(); })
      .StaticVar("deltaTime", [] { return Current().clock().deltaTime(); })
      .StaticVar("unscaledTime", [] { return Current().clock().unscaledTime(); })
      .StaticVar("realtimeSinceStartup", [] { return Current().clock().RealTime(); })
      .StaticVar("frameCount", [] { return Current().clock().frameCount(); })
      .StaticVar(
          "timeScale", [] { return Current().clock().timeScale(); },
          [](float scale) { Current().clock().setTimeScale(scale); });
}
