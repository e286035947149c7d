/*
 * Binds the engine's vector, camera, renderer, physics contact and animation types to script
 * classes. RegisterSceneTypes is the entry point: it binds the general types itself and leaves the
 * contact records and the legacy animation to two local helpers. Nothing here keeps state; the
 * wrappers forward to the engine, and Camera.main looks up the running engine when it is read.
 * Animator calls that take a parameter or state come in pairs, one for a name and one for its
 * hash, so a script can call StringToHash once and pass the number from then on.
 */
#include "engine/Engine.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactEvents.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "scripting/Exports.h"
#include "scripting/LuaExportClassWrapUtil.h"
#include "scripting/binding/Binding.h"
#include "scripting/internal/CurrentEngine.h"

namespace {

using engine::Animator;
using engine::Camera;
using engine::Vec2;
using engine::Vec3;

// Colliders and the records of contacts, as the contact forwarders hand them over.
void RegisterContactTypes(binding::State& state) {
  using engine::Collision;
  using engine::Collision2D;
  // The 2D and 3D colliders are separate engine types with no common collider base named here, so
  // isTrigger is bound once for each.
  binding::Class<engine::Collider>(state, "", "Collider")
      .Base<engine::Component>()
      .Field("isTrigger", &engine::Collider::isTrigger);
  binding::Class<engine::Collider2D>(state, "", "Collider2D")
      .Base<engine::Component>()
      .Field("isTrigger", &engine::Collider2D::isTrigger);
  // The contact record has getters and no New, so scripts are handed records and are given no way
  // here to make or alter one.
  binding::Class<Collision>(state, "", "Collision")
      .Var("collider", [](const Collision& c) { return c.collider; })
      .Var("gameObject", [](const Collision& c) { return c.gameObject; })
      .Var("relativeVelocity", [](const Collision& c) { return c.relativeVelocity; });
  // Unlike the 3D record, this one names both colliders of the contact, so a script can tell which
  // of an object's own colliders took part.
  binding::Class<Collision2D>(state, "", "Collision2D")
      .Var("collider", [](const Collision2D& c) { return c.collider; })
      .Var("otherCollider", [](const Collision2D& c) { return c.otherCollider; })
      .Var("gameObject", [](const Collision2D& c) { return c.gameObject; })
      .Var("relativeVelocity", [](const Collision2D& c) { return c.relativeVelocity; });
}

// The legacy animation component with its clip states (GetAniState), and curves.
void RegisterLegacyAnimation(binding::State& state) {
  using engine::AnimationCurve;
  using engine::AnimationState;
  // The lookup by clip name goes through LuaExportClassWrapUtil and not through a member of
  // Animation, so a change to how states are found belongs there.
  binding::Class<engine::Animation>(state, "", "Animation")
      .Base<engine::Component>()
      .Method("GetAniState", [](const engine::Animation& target, const std::string& aniName) {
        return LuaExportClassWrapUtil::GetAniState(target, aniName);
      });
  // Time, speed, weight and enabled are bound as data members, while length and normalizedTime are
  // given as variables without a setter.
  binding::Class<AnimationState>(state, "", "AnimationState")
      .Base<engine::Object>()
      .Field("time", &AnimationState::time)
      .Field("speed", &AnimationState::speed)
      .Field("weight", &AnimationState::weight)
      .Field("enabled", &AnimationState::enabled)
      .Var("length", &AnimationState::length)
      .Var("normalizedTime", &AnimationState::normalizedTime);
  // New takes no keys, so a script makes the curve first and then adds its points one at a time.
  // The AddKey lambda fixes the call to a time and a value and passes back what the engine's
  // AddKey returns.
  binding::Class<AnimationCurve>(state, "", "AnimationCurve")
      .New([] { return std::make_shared<AnimationCurve>(); })
      .Method("Evaluate", &AnimationCurve::Evaluate)
      .Method("AddKey",
              [](AnimationCurve& c, float time, float value) { return c.AddKey(time, value); })
      .Method("RemoveKey", &AnimationCurve::RemoveKey)
      .Var("length", &AnimationCurve::length);
}

}  // namespace

// Of the classes bound directly here, the two vectors have New. Cameras, renderers, clips and
// animators have none, so a script has to get them from the engine.
void RegisterSceneTypes(binding::State& state) {
  // New() gives a value-initialised vector and New(1, 2, 3) gives x = 1, y = 2, z = 3. Each call
  // makes its own shared object, so changing a field of one vector leaves the others as they were.
  binding::Class<Vec3>(state, "", "Vector3")
      .New([] { return std::make_shared<Vec3>(); },
           [](float x, float y, float z) {
             // The value is built with braces before make_shared sees it, which works whether Vec3
             // is a plain aggregate or has a constructor for three floats.
             return std::make_shared<Vec3>(Vec3{x, y, z});
           })
      .Field("x", &Vec3::x)
      .Field("y", &Vec3::y)
      .Field("z", &Vec3::z);
  // Follows the pattern of Vector3 with two numbers: New(3, 4) gives x = 3 and y = 4. No base is
  // declared between the two, so neither is bound as a kind of the other.
  binding::Class<Vec2>(state, "", "Vector2")
      .New([] { return std::make_shared<Vec2>(); },
           [](float x, float y) {
             return std::make_shared<Vec2>(Vec2{x, y});
           })
      .Field("x", &Vec2::x)
      .Field("y", &Vec2::y);

  // The four conversions form two pairs, viewport and screen, each with a call in either
  // direction. The static main asks the current engine's scene for its camera, and with no engine
  // running that read throws from CurrentEngine.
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
      .StaticVar("main", [] { return Camera::Main(CurrentEngine().scene()); });

  // Both sorting values are bound by member pointer, so they are reached directly, with no engine
  // setter in between.
  binding::Class<engine::Renderer>(state, "", "Renderer")
      .Base<engine::Component>()
      .Field("sortingOrder", &engine::Renderer::sortingOrder)
      .Field("sortingLayerID", &engine::Renderer::sortingLayerID);

  // The class names used by the two helpers differ from those bound directly in this function, so
  // neither helper replaces one of them.
  RegisterContactTypes(state);
  RegisterLegacyAnimation(state);

  // The clip's length is a plain data member, yet it is bound through a getter and not as a field,
  // which gives scripts no setter for it.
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
