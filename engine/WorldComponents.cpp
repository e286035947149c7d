/*
 * Teaches the component registry how to read world components from scene JSON and how to fill in a
 * clone. RegisterWorldComponents ties each type name to plain members, to setters for values that
 * need their own parsing, and to copy handlers, which here carry the members that have setters.
 * The setters lead into helpers that build materials, clips, controllers and curves from nested
 * JSON. These report bad input by throwing SceneFileError and keep no state between calls.
 */
#include "engine/WorldComponents.h"

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

namespace {

using json = nlohmann::json;

template <class T>
T Decode(const json& v, const ReferenceResolver& r) {
  return FieldDecoder<T>::Decode(v, r);
}

// Tests for the key first because nlohmann's const operator[] has undefined behaviour on an absent
// one. contains() is also false for a value that is not an object, so such a value is reported as
// a missing key.
const json& Member(const json& object, const char* key) {
  if (!object.contains(key)) throw SceneFileError(std::string("\"") + key + "\" is missing");
  return object[key];
}

// Keys of an object, each handed to `set`; unknown keys are refused.
template <class Set>
void ForEachKey(const json& v, const char* what, Set set) {
  // items() also walks arrays, with the indices as keys, so without this check [1, 2] would be
  // refused for having a key "0" instead of for its type.
  if (!v.is_object()) throw SceneFileError(std::string(what) + " must be an object");
  // nlohmann::json keeps object keys sorted, so `set` sees them alphabetically and not in file
  // order. A callback that needs one key before another must fetch it beforehand, as
  // DecodeController does. An empty object calls nothing.
  for (auto& [key, value] : v.items())
    if (!set(key, value)) throw SceneFileError(std::string(what) + " has no key \"" + key + "\"");
}

// Matches exactly, including case. A value that is no string skips the search and ends in the same
// error. "Base" against base and overlay gives: expected one of base, overlay, got "Base".
template <class E>
E Choice(const json& v, std::initializer_list<std::pair<const char*, E>> choices) {
  if (v.is_string())
    for (auto& [name, value] : choices)
      if (v.get_ref<const std::string&>() == name) return value;
  std::string names;
  for (auto& [name, value] : choices) names += std::string(names.empty() ? "" : ", ") + name;
  throw SceneFileError("expected one of " + names + ", got " + v.dump());
}

// Also guards against a number too large for float: 1e39 is valid JSON but lies beyond float's
// range of about 3.4e38.
float Finite(const json& v, const ReferenceResolver& r) {
  float f = Decode<float>(v, r);
  if (!std::isfinite(f)) throw SceneFileError("expected a finite number, got " + v.dump());
  return f;
}

AnimationCurve DecodeCurve(const json& v, const ReferenceResolver& r) {
  if (!v.is_array()) throw SceneFileError("a curve must be an array of keys");
  std::vector<Keyframe> keys;
  for (const json& k : v) {
    Keyframe key;
    if (k.is_array()) {
      // The pair form borrows the Vec2 decoder: [0.5, 2] becomes time 0.5 and value 2, and the
      // tangents keep Keyframe's defaults.
      Vec2 pair = Decode<Vec2>(k, r);
      key.time = pair.x;
      key.value = pair.y;
    } else {
      ForEachKey(k, "a curve key", [&](const std::string& name, const json& value) {
        float* field = name == "time"         ? &key.time
                       : name == "value"      ? &key.value
                       : name == "inTangent"  ? &key.inTangent
                       : name == "outTangent" ? &key.outTangent
                                              : nullptr;
        if (field) *field = Decode<float>(value, r);
        return field != nullptr;
      });
    }
    keys.push_back(key);
  }
  return AnimationCurve(std::move(keys));
}

// "curve" is tested before "min", so an object holding both is read as a curve. {"min": 1, "max":
// 3} gives the range 1 to 3; "min" alone fails in Member over the absent "max", while "max" alone
// falls through to the last error.
MinMaxCurve DecodeMinMax(const json& v, const ReferenceResolver& r) {
  if (v.is_number()) return MinMaxCurve(Finite(v, r));
  if (v.is_object() && v.contains("curve")) {
    float multiplier = v.contains("multiplier") ? Finite(v["multiplier"], r) : 1.0f;
    return MinMaxCurve(multiplier, DecodeCurve(v["curve"], r));
  }
  if (v.is_object() && v.contains("min"))
    return MinMaxCurve(Finite(Member(v, "min"), r), Finite(Member(v, "max"), r));
  throw SceneFileError("a particle value is a number, {\"min\", \"max\"} or {\"curve\"}, got " +
                       v.dump());
}

// JSON null means no material. Otherwise each call builds a new object, so two renderers with
// equal JSON do not share one, and keys left out keep Material's defaults.
std::shared_ptr<Material> DecodeMaterial(const json& v, const ReferenceResolver& r) {
  if (v.is_null()) return nullptr;
  auto material = std::make_shared<Material>();
  ForEachKey(v, "a material", [&](const std::string& key, const json& value) {
    if (key == "name") {
      material->setName(Decode<std::string>(value, r));
    } else if (key == "offsets") {
      ForEachKey(value, "\"offsets\"", [&](const std::string& property, const json& offset) {
        material->SetTextureOffset(property, Decode<Vec2>(offset, r));
        return true;
      });
    } else {
      return false;
    }
    return true;
  });
  return material;
}

// The name is read ahead of the other keys because the constructor takes it. A clip with nothing
// else has length 1, plays once and has no events. The result is not null, which callers rely on
// when they ask for its name.
std::shared_ptr<AnimationClip> DecodeClip(const json& v, const ReferenceResolver& r) {
  if (!v.is_object()) throw SceneFileError("a clip must be an object");
  auto clip = std::make_shared<AnimationClip>(Decode<std::string>(Member(v, "name"), r));
  ForEachKey(v, "a clip", [&](const std::string& key, const json& value) {
    if (key == "name") return true;
    if (key == "length") {
      clip->length = Finite(value, r);
      // Zero is allowed: ClipPlayback::Advance then ends a once clip on its first step.
      if (clip->length < 0) throw SceneFileError("a clip's length cannot be negative");
    } else if (key == "wrapMode") {
      clip->wrapMode = Choice<ClipWrapMode>(value, {{"once", ClipWrapMode::Once},
                                                    {"loop", ClipWrapMode::Loop},
                                                    {"clampForever", ClipWrapMode::ClampForever}});
    } else if (key == "events") {
      if (!value.is_array()) throw SceneFileError("\"events\" must be an array");
      std::vector<AnimationEvent> events;
      for (const json& e : value) {
        AnimationEvent event;
        ForEachKey(e, "an event", [&](const std::string& k, const json& x) {
          if (k == "time")
            event.time = Finite(x, r);
          else if (k == "functionName")
            event.functionName = Decode<std::string>(x, r);
          else if (k == "stringParameter")
            event.stringParameter = Decode<std::string>(x, r);
          else if (k == "floatParameter")
            event.floatParameter = Decode<float>(x, r);
          else if (k == "intParameter")
            event.intParameter = Decode<int>(x, r);
          else
            return false;
          return true;
        });
        events.push_back(std::move(event));
      }
      // SetEvents sorts by time, so the file may list events in any order; equal times keep the
      // file's order.
      clip->SetEvents(std::move(events));
    } else {
      return false;
    }
    return true;
  });
  return clip;
}

// Keeps file order. A null entry is refused by DecodeClip, so the pointers returned are not null.
std::vector<std::shared_ptr<AnimationClip>> DecodeClips(const json& v, const ReferenceResolver& r) {
  if (!v.is_array()) throw SceneFileError("\"clips\" must be an array");
  std::vector<std::shared_ptr<AnimationClip>> clips;
  for (const json& c : v) clips.push_back(DecodeClip(c, r));
  return clips;
}

// Null gives no controller. The object is filled in before anyone else holds it, so an error in a
// later key drops it whole and no half-read controller reaches an Animator.
std::shared_ptr<AnimatorController> DecodeController(const json& v, const ReferenceResolver& r) {
  if (v.is_null()) return nullptr;
  auto controller = std::make_shared<AnimatorController>();
  ForEachKey(v, "a controller", [&](const std::string& key, const json& value) {
    if (key == "name") {
      controller->setName(Decode<std::string>(value, r));
    } else if (key == "clips") {
      controller->animationClips = DecodeClips(value, r);
    } else if (key == "parameters") {
      if (!value.is_array()) throw SceneFileError("\"parameters\" must be an array");
      for (const json& p : value) {
        AnimatorControllerParameter parameter;
        // Name and type are fetched before the key walk since "default" sorts ahead of "type" and
        // cannot be decoded until the type is known.
        parameter.name = Decode<std::string>(Member(p, "name"), r);
        parameter.type = Choice<AnimatorControllerParameterType>(
            Member(p, "type"), {{"float", AnimatorControllerParameterType::Float},
                                {"int", AnimatorControllerParameterType::Int},
                                {"bool", AnimatorControllerParameterType::Bool},
                                {"trigger", AnimatorControllerParameterType::Trigger}});
        ForEachKey(p, "a parameter", [&](const std::string& k, const json& x) {
          if (k != "default") return k == "name" || k == "type";
          // The type picks the member that receives the default: with "int", "default": 3 sets
          // defaultInt and leaves the float and bool defaults alone.
          switch (parameter.type) {
            case AnimatorControllerParameterType::Float:
              parameter.defaultFloat = Finite(x, r);
              break;
            case AnimatorControllerParameterType::Int:
              parameter.defaultInt = Decode<int>(x, r);
              break;
            case AnimatorControllerParameterType::Bool:
              parameter.defaultBool = Decode<bool>(x, r);
              break;
            case AnimatorControllerParameterType::Trigger:
              throw SceneFileError("a trigger has no default");
          }
          return true;
        });
        controller->parameters.push_back(std::move(parameter));
      }
    } else {
      return false;
    }
    return true;
  });
  return controller;
}

// Registers the keys common to renderers. The builder is returned so that a type with more keys,
// such as TrailRenderer, can go on adding them.
template <class T>
ComponentBuilder<T> RegisterRenderer(ComponentRegistry& registry, const char* name) {
  auto builder = registry.Register<T>(name);
  builder.Field("sortingOrder", &Renderer::sortingOrder)
      .Field("sortingLayerID", &Renderer::sortingLayerID)
      .Setter("material",
              [](T& renderer, const json& v, const ReferenceResolver& r) {
                renderer.SetMaterial(DecodeMaterial(v, r));
              })
      .Copy([](const T& from, T& to, const CloneMap&) {
        // A copy draws with the same shared material; an own material is copied.
        to.SetSharedMaterial(from.sharedMaterial());
      });
  return builder;
}

// Writes straight into the module, so keys left out keep their present values, and if a later key
// throws, those already set stay set.
void SetMain(ParticleSystem::MainModule& main, const json& v, const ReferenceResolver& r) {
  ForEachKey(v, "\"main\"", [&](const std::string& key, const json& value) {
    if (key == "duration")
      main.duration = Finite(value, r);
    else if (key == "loop")
      main.loop = Decode<bool>(value, r);
    else if (key == "startLifetime")
      main.startLifetime = DecodeMinMax(value, r);
    else if (key == "startSize")
      main.startSize = DecodeMinMax(value, r);
    else if (key == "startSpeed")
      main.startSpeed = DecodeMinMax(value, r);
    else if (key == "gravityModifier")
      main.gravityModifier = DecodeMinMax(value, r);
    else
      return false;
    return true;
  });
}

// Setting a radius or scale does not switch the module on; "enabled" is independent and keeps its
// value when absent.
void SetShape(ParticleSystem::ShapeModule& shape, const json& v, const ReferenceResolver& r) {
  ForEachKey(v, "\"shape\"", [&](const std::string& key, const json& value) {
    if (key == "enabled")
      shape.enabled = Decode<bool>(value, r);
    else if (key == "radius")
      shape.radius = Finite(value, r);
    else if (key == "scale")
      shape.scale = Decode<Vec3>(value, r);
    else
      return false;
    return true;
  });
}

// The axis multipliers are stored beside the axis values and not applied here. They are separate
// from the "multiplier" inside a curve, so one axis can carry both.
void SetVelocity(ParticleSystem::VelocityOverLifetimeModule& velocity, const json& v,
                 const ReferenceResolver& r) {
  ForEachKey(v, "\"velocityOverLifetime\"", [&](const std::string& key, const json& value) {
    if (key == "enabled")
      velocity.enabled = Decode<bool>(value, r);
    else if (key == "x")
      velocity.x = DecodeMinMax(value, r);
    else if (key == "y")
      velocity.y = DecodeMinMax(value, r);
    else if (key == "z")
      velocity.z = DecodeMinMax(value, r);
    else if (key == "xMultiplier")
      velocity.xMultiplier = Finite(value, r);
    else if (key == "yMultiplier")
      velocity.yMultiplier = Finite(value, r);
    else if (key == "zMultiplier")
      velocity.zMultiplier = Finite(value, r);
    else
      return false;
    return true;
  });
}

}  // namespace

// The string keys are the file format: renaming a C++ member leaves files valid, renaming a key
// does not. A member added through a setter belongs in the type's copy handler too, as with those
// below.
void RegisterWorldComponents(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera")
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("cameraStack", &Camera::cameraStack)
      .Setter("renderType",
              [](Camera& c, const json& v, const ReferenceResolver&) {
                c.renderType = Choice<CameraRenderType>(
                    v, {{"base", CameraRenderType::Base}, {"overlay", CameraRenderType::Overlay}});
              })
      .Copy(
          [](const Camera& from, Camera& to, const CloneMap&) { to.renderType = from.renderType; });

  RegisterRenderer<MeshRenderer>(registry, "MeshRenderer");
  RegisterRenderer<ParticleSystemRenderer>(registry, "ParticleSystemRenderer");
  RegisterRenderer<TrailRenderer>(registry, "TrailRenderer")
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("time", &TrailRenderer::time);

  registry.Register<ParticleSystem>("ParticleSystem")
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Setter("main", [](ParticleSystem& p, const json& v,
                         const ReferenceResolver& r) { SetMain(p.main, v, r); })
      .Setter("shape", [](ParticleSystem& p, const json& v,
                          const ReferenceResolver& r) { SetShape(p.shape, v, r); })
      .Setter("velocityOverLifetime",
              [](ParticleSystem& p, const json& v, const ReferenceResolver& r) {
                SetVelocity(p.velocityOverLifetime, v, r);
              })
      .Copy([](const ParticleSystem& from, ParticleSystem& to, const CloneMap&) {
        to.main = from.main;
        to.shape = from.shape;
        to.velocityOverLifetime = from.velocityOverLifetime;
      });

  // isTrigger and center come from the Collider base that both 3D shapes share. The 2D shapes have
  // a separate base, whose matching key is "offset".
  registry.Register<BoxCollider>("BoxCollider")
      .Field("isTrigger", &Collider::isTrigger)
      .Field("center", &Collider::center)
      .Field("size", &BoxCollider::size);
  registry.Register<SphereCollider>("SphereCollider")
      .Field("isTrigger", &Collider::isTrigger)
      .Field("center", &Collider::center)
      .Field("radius", &SphereCollider::radius);
  registry.Register<BoxCollider2D>("BoxCollider2D")
      .Field("isTrigger", &Collider2D::isTrigger)
      .Field("offset", &Collider2D::offset)
      .Field("size", &BoxCollider2D::size);
  registry.Register<CircleCollider2D>("CircleCollider2D")
      .Field("isTrigger", &Collider2D::isTrigger)
      .Field("offset", &Collider2D::offset)
      .Field("radius", &CircleCollider2D::radius);

  registry.Register<AudioSource>("AudioSource")
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop);

  registry.Register<Animator>("Animator")
      .Field("speed", &Animator::speed)
      .Setter("controller",
              [](Animator& a, const json& v, const ReferenceResolver& r) {
                a.SetController(DecodeController(v, r));
              })
      .Copy([](const Animator& from, Animator& to, const CloneMap&) {
        to.SetController(from.runtimeAnimatorController());
      });
  registry.Register<Animation>("Animation")
      .Field("playAutomatically", &Animation::playAutomatically)
      .Setter("clip",
              [](Animation& a, const json& v, const ReferenceResolver& r) {
                // The default clip is also added as a state under its own name, because
                // Animation::Play() finds it by that name among the states.
                a.clip = DecodeClip(v, r);
                a.AddClip(a.clip, a.clip->name());
              })
      .Setter("clips",
              [](Animation& a, const json& v, const ReferenceResolver& r) {
                for (auto& clip : DecodeClips(v, r)) {
                  // The name is copied first: argument evaluation order is unspecified, so reading
                  // it inside the AddClip call could happen after the pointer was moved from. Two
                  // clips of the same name leave one state, holding the later clip.
                  std::string name = clip->name();
                  a.AddClip(std::move(clip), std::move(name));
                }
              })
      .Copy([](const Animation& from, Animation& to, const CloneMap&) {
        to.clip = from.clip;
        // A clone shares the clips but gets new states, so it starts at time 0, speed 1 and not
        // playing, whatever the source was doing.
        for (const auto& state : from.states()) to.AddClip(state->clip, state->name());
      });
}

}  // namespace engine
