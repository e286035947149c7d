#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"

namespace {

using engine::Animator;
using engine::Camera;
using engine::Vec3;

engine::Scene& CurrentScene() {
  engine::Engine* e = Util::engine();
  if (e == nullptr) throw std::runtime_error("no engine is running");
  return e->scene();
}

}  // namespace

void RegisterSceneTypes(binding::State& state) {
  binding::Class<Vec3>(state, "", "Vector3")
      .New([] { return std::make_shared<Vec3>(); },
           [](float x, float y, float z) {
             return std::make_shared<Vec3>(Vec3{x, y, z});
           })
      .Field("x", &Vec3::x)
      .Field("y", &Vec3::y)
      .Field("z", &Vec3::z);

  binding::Class<Camera>(state, "", "Camera")
      .Base<engine::Component>()
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Method("WorldToViewportPoint",
              [](const Camera& c, const Vec3& p) { return c.WorldToViewportPoint(p); })
      .Method("ViewportToWorldPoint",
              [](const Camera& c, const Vec3& p) { return c.ViewportToWorldPoint(p); })
      .Method("WorldToScreenPoint",
              [](const Camera& c, const Vec3& p) { return c.WorldToScreenPoint(p); })
      .Method("ScreenToWorldPoint",
              [](const Camera& c, const Vec3& p) { return c.ScreenToWorldPoint(p); })
      .StaticVar("main", [] { return Camera::Main(CurrentScene()); });

  binding::Class<engine::AnimationClip>(state, "", "AnimationClip")
      .Base<engine::Object>()
      .Var("length", [](const engine::AnimationClip& c) { return c.length; });

  // Parameters by name or by name hash, as the engine's hash gives them.
  binding::Class<Animator>(state, "", "Animator")
      .Base<engine::Component>()
      .Static("StringToHash", [](const std::string& name) { return Animator::StringToHash(name); })
      .Field("speed", &Animator::speed)
      .Method(
          "SetFloat", [](Animator& a, const std::string& n, float v) { a.SetFloat(n, v); },
          [](Animator& a, int32_t h, float v) { a.SetFloat(h, v); })
      .Method(
          "SetInteger", [](Animator& a, const std::string& n, int32_t v) { a.SetInteger(n, v); },
          [](Animator& a, int32_t h, int32_t v) { a.SetInteger(h, v); })
      .Method(
          "SetBool", [](Animator& a, const std::string& n, bool v) { a.SetBool(n, v); },
          [](Animator& a, int32_t h, bool v) { a.SetBool(h, v); })
      .Method(
          "SetTrigger", [](Animator& a, const std::string& n) { a.SetTrigger(n); },
          [](Animator& a, int32_t h) { a.SetTrigger(h); })
      .Method(
          "ResetTrigger", [](Animator& a, const std::string& n) { a.ResetTrigger(n); },
          [](Animator& a, int32_t h) { a.ResetTrigger(h); })
      .Method(
          "GetFloat", [](const Animator& a, const std::string& n) { return a.GetFloat(n); },
          [](const Animator& a, int32_t h) { return a.GetFloat(h); })
      .Method(
          "GetInteger", [](const Animator& a, const std::string& n) { return a.GetInteger(n); },
          [](const Animator& a, int32_t h) { return a.GetInteger(h); })
      .Method(
          "GetBool", [](const Animator& a, const std::string& n) { return a.GetBool(n); },
          [](const Animator& a, int32_t h) { return a.GetBool(h); })
      .Method(
          "Play", [](Animator& a, const std::string& n) { a.Play(n); },
          [](Animator& a, int32_t h) { a.Play(h); });
}
