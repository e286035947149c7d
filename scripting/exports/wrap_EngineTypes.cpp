#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/core/KeyCode.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"
#include "scripting/internal/CurrentEngine.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// A script's number beyond float's range arrives here infinite; a placement holding one would
// spread NaN through every object below it.
Vec3 Finite(const Vec3& v, const char* member) {
  const std::pair<char, float> axes[] = {{'x', v.x}, {'y', v.y}, {'z', v.z}};
  for (auto [axis, value] : axes)
    if (!std::isfinite(value))
      throw binding::ArgError(
          fmt::format("SceneObject.{}: {} must be a finite number within a float's range, got {}",
                      member, axis, value));
  return v;
}

[[noreturn]] void ThrowIndex(const char* what, int32_t index, size_t count) {
  if (count == 0)
    throw binding::ArgError(fmt::format("{}: index {} out of range (none)", what, index));
  throw binding::ArgError(
      fmt::format("{}: index {} out of range (0 to {})", what, index, count - 1));
}

// Children count from 0, as the engine keeps them.
SceneObject& ChildAt(const SceneObject& o, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= o.childCount())
    ThrowIndex("SceneObject.GetChild", index, o.childCount());
  return o.child(static_cast<size_t>(index));
}

// The engine ignores a move that would make a cycle; a script is told instead.
void SetParentChecked(SceneObject& o, SceneObject* parent, bool worldPositionStays) {
  if (parent == &o)
    throw binding::ArgError(
        fmt::format("SceneObject.SetParent: '{}' cannot be its own parent", o.name()));
  if (parent != nullptr && parent->IsChildOf(o))
    throw binding::ArgError(
        fmt::format("SceneObject.SetParent: '{}' is below '{}' and cannot become its parent",
                    parent->Path(), o.Path()));
  o.SetParent(parent, worldPositionStays);
}

// Layer masks have one bit a layer.
void SetLayerChecked(SceneObject& o, int32_t layer) {
  if (layer < 0 || layer > 31)
    throw binding::ArgError(fmt::format("SceneObject.layer must be 0 to 31, got {}", layer));
  o.setLayer(layer);
}

engine::Touch TouchAt(int32_t index) {
  const engine::Input& input = CurrentEngine().input();
  if (index < 0 || index >= input.touchCount())
    ThrowIndex("Input.GetTouch", index, static_cast<size_t>(input.touchCount()));
  return input.GetTouch(index);
}

// The key codes by name: the named keys, the digits as Alpha0 to Alpha9 and the letters.
void RegisterKeyCodes(binding::State& state) {
  using engine::KeyCode;
  binding::Library keys(state, "", "KeyCode");
  static constexpr std::pair<const char*, KeyCode> kNamed[] = {{"None", KeyCode::None},
                                                               {"Backspace", KeyCode::Backspace},
                                                               {"Tab", KeyCode::Tab},
                                                               {"Return", KeyCode::Return},
                                                               {"Escape", KeyCode::Escape},
                                                               {"Space", KeyCode::Space},
                                                               {"UpArrow", KeyCode::UpArrow},
                                                               {"DownArrow", KeyCode::DownArrow},
                                                               {"RightArrow", KeyCode::RightArrow},
                                                               {"LeftArrow", KeyCode::LeftArrow}};
  for (auto [name, code] : kNamed) keys.Const(name, engine::ToInt(code));
  for (int digit = 0; digit <= 9; ++digit)
    keys.Const("Alpha" + std::to_string(digit), engine::ToInt(KeyCode::Alpha0) + digit);
  for (char letter = 'a'; letter <= 'z'; ++letter)
    keys.Const(std::string(1, static_cast<char>(letter - 'a' + 'A')), static_cast<int>(letter));
}

// The screen and the input snapshot of the running engine.
void RegisterScreenAndInput(binding::State& state) {
  using engine::Rect;
  using engine::Touch;
  binding::Class<Rect>(state, "", "Rect")
      .Var("x", [](const Rect& r) { return r.x; })
      .Var("y", [](const Rect& r) { return r.y; })
      .Var("width", [](const Rect& r) { return r.width; })
      .Var("height", [](const Rect& r) { return r.height; });
  // Orientation numbers: 1 portrait, 2 upside down, 3 landscape left, 4 landscape right,
  // 5 automatic rotation.
  binding::Library(state, "", "Screen")
      .StaticVar("width", [] { return CurrentEngine().device().screenWidth; })
      .StaticVar("height", [] { return CurrentEngine().device().screenHeight; })
      .StaticVar("safeArea", [] { return CurrentEngine().device().safeArea; })
      .StaticVar("orientation",
                 [] { return static_cast<int32_t>(CurrentEngine().device().orientation); });

  // Phase numbers: 0 began, 1 moved, 2 stationary, 3 ended, 4 canceled.
  binding::Class<Touch>(state, "", "Touch")
      .Var("fingerId", [](const Touch& t) { return t.fingerId; })
      .Var("position", [](const Touch& t) { return t.position; })
      .Var("deltaPosition", [](const Touch& t) { return t.deltaPosition; })
      .Var("phase", [](const Touch& t) { return static_cast<int32_t>(t.phase); });
  binding::Library(state, "", "Input")
      .StaticVar("touchCount", [] { return CurrentEngine().input().touchCount(); })
      .StaticVar("mousePosition", [] { return CurrentEngine().input().mousePosition(); })
      .Static("GetTouch", [](int32_t index) { return TouchAt(index); })
      .Static("GetKey", [](int32_t code) { return CurrentEngine().input().GetKey(code); })
      .Static("GetKeyDown", [](int32_t code) { return CurrentEngine().input().GetKeyDown(code); })
      .Static("GetKeyUp", [](int32_t code) { return CurrentEngine().input().GetKeyUp(code); });
  RegisterKeyCodes(state);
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
      .Var("layer", &SceneObject::layer, &SetLayerChecked)
      .Var("position", &SceneObject::WorldPosition,
           [](SceneObject& o, const Vec3& v) { o.SetWorldPosition(Finite(v, "position")); })
      .Var("localPosition", &SceneObject::LocalPosition,
           [](SceneObject& o, const Vec3& v) { o.SetLocalPosition(Finite(v, "localPosition")); })
      .Var("eulerAngles", &SceneObject::WorldEulerAngles,
           [](SceneObject& o, const Vec3& v) { o.SetWorldEulerAngles(Finite(v, "eulerAngles")); })
      .Var(
          "localEulerAngles", [](const SceneObject& o) { return o.transform().localEulerAngles; },
          [](SceneObject& o, const Vec3& v) {
            o.transform().localEulerAngles = Finite(v, "localEulerAngles");
          })
      .Var(
          "localScale", [](const SceneObject& o) { return o.transform().localScale; },
          [](SceneObject& o, const Vec3& v) { o.transform().localScale = Finite(v, "localScale"); })
      .Var("lossyScale", &SceneObject::WorldScale)
      .Var("forward", &SceneObject::forward)
      .Var("parent", &SceneObject::parent)
      .Var("childCount", &SceneObject::childCount)
      .Method("GetChild", &ChildAt)
      .Method(
          "SetParent", [](SceneObject& o, SceneObject* p) { SetParentChecked(o, p, true); },
          &SetParentChecked)
      .Method("GetSiblingIndex", &SceneObject::GetSiblingIndex)
      .Method("SetSiblingIndex", [](SceneObject& o, int32_t index) { o.SetSiblingIndex(index); })
      .Method("SetAsFirstSibling", &SceneObject::SetAsFirstSibling)
      .Method("SetAsLastSibling", &SceneObject::SetAsLastSibling)
      .Method("TransformPoint",
              [](const SceneObject& o, const Vec3& p) { return o.TransformPoint(p); })
      .Method("InverseTransformPoint",
              [](const SceneObject& o, const Vec3& p) { return o.InverseTransformPoint(p); })
      .Method("TransformDirection",
              [](const SceneObject& o, const Vec3& d) { return o.TransformDirection(d); })
      .Method("InverseTransformDirection",
              [](const SceneObject& o, const Vec3& d) { return o.InverseTransformDirection(d); })
      .Static("Find", [](const std::string& path) { return CurrentEngine().scene().Find(path); })
      .Static("Destroy", [](engine::SceneObject& o) { o.scene().Destroy(o); });

  binding::Class<engine::Component>(state, "", "Component")
      .Base<engine::Object>()
      .Var("gameObject", [](const engine::Component& c) { return &c.gameObject(); })
      .Var("enabled", &engine::Component::enabled, &engine::Component::SetEnabled);

  binding::Library(state, "", "Application")
      .Static(
          "Quit", [] { CurrentEngine().Quit(0); }, [](int32_t code) { CurrentEngine().Quit(code); })
      .Static("OpenURL",
              [](const std::string& url) { CurrentEngine().device().openedUrls.push_back(url); })
      .StaticVar(
          "targetFrameRate", [] { return CurrentEngine().device().targetFrameRate; },
          [](int32_t rate) { CurrentEngine().device().targetFrameRate = rate; })
      .StaticVar("isMobilePlatform", [] { return CurrentEngine().device().IsMobile(); })
      .StaticVar("persistentDataPath", [] { return CurrentEngine().device().persistentDataPath; })
      .StaticVar("dataPath", [] { return CurrentEngine().device().dataPath; });

  binding::Library(state, "", "Time")
      .StaticVar("time", [] { return CurrentEngine().clock().time(); })
      .StaticVar("deltaTime", [] { return CurrentEngine().clock().deltaTime(); })
      .StaticVar("unscaledTime", [] { return CurrentEngine().clock().unscaledTime(); })
      .StaticVar("realtimeSinceStartup", [] { return CurrentEngine().clock().RealTime(); })
      .StaticVar("frameCount", [] { return CurrentEngine().clock().frameCount(); })
      .StaticVar(
          "timeScale", [] { return CurrentEngine().clock().timeScale(); },
          [](float scale) { CurrentEngine().clock().setTimeScale(scale); });

  RegisterScreenAndInput(state);
}
