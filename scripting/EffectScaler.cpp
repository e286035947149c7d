/*
 * Scales particle systems and trails by multiplying their current values in place, so no original
 * values are kept. prevScale records what has been applied so far, and SetScale turns an absolute
 * scale into the factor still missing. ScaleEffect is the static way in: it finds or adds the
 * component, then calls SetScale.
 */
#include "scripting/EffectScaler.h"

#include <cmath>
#include <string>

#include "core/Util.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

void EffectScaler::ScaleEffect(engine::SceneObject& go, float scale, bool alsoScaleGameobject) {
  auto* scaler = go.GetComponent<EffectScaler>();
  if (scaler == nullptr) scaler = &go.AddComponent<EffectScaler>();
  scaler->alsoScaleGameobject = alsoScaleGameobject;
  scaler->SetScale(scale);
}

void EffectScaler::SetScale(float _scale) {
  // The next factor would divide by it.
  if (_scale == 0 || !std::isfinite(_scale)) {
    if (Util::isWarningOpen)
      Util::LogWarning("EffectScaler on '" + gameObject().name() + "': scale " +
                       std::to_string(_scale) + " ignored");
    return;
  }
  particleScale = _scale;
  // An equal scale returns before localScale is touched, so a changed alsoScaleGameobject shows
  // only with the next different scale.
  if (particleScale == prevScale) return;
  if (alsoScaleGameobject) gameObject().transform().localScale = {_scale, _scale, _scale};
  // Going from scale 2 to 3 gives a factor of 1.5: a start size of 4, doubled earlier from 2,
  // becomes 6, three times the first value.
  float factor = particleScale / prevScale;
  ScaleParticleSystems(factor);
  ScaleTrailRenderers(factor);
  prevScale = particleScale;
}

// Works on its own copy, so the caller's curve changes only when the result is assigned back.
engine::MinMaxCurve EffectScaler::GetScaleMinMaxCurve(engine::MinMaxCurve oldCurve, float factor) {
  oldCurve.constantMin *= factor;
  oldCurve.constantMax *= factor;
  oldCurve.curveMultiplier *= factor;
  return oldCurve;
}

void EffectScaler::ScaleParticleSystems(float scaleFactor) {
  for (engine::ParticleSystem* system :
       gameObject().GetComponentsInChildren<engine::ParticleSystem>()) {
    auto& main = system->main;
    main.startSize = GetScaleMinMaxCurve(main.startSize, scaleFactor);
    main.startSpeed = GetScaleMinMaxCurve(main.startSpeed, scaleFactor);
    main.gravityModifier = GetScaleMinMaxCurve(main.gravityModifier, scaleFactor);
    auto& shape = system->shape;
    shape.radius *= scaleFactor;
    shape.scale = shape.scale * scaleFactor;
    auto& velocity = system->velocityOverLifetime;
    velocity.xMultiplier *= scaleFactor;
    velocity.yMultiplier *= scaleFactor;
    velocity.zMultiplier *= scaleFactor;
  }
}

void EffectScaler::ScaleTrailRenderers(float scaleFactor) {
  for (engine::TrailRenderer* trail :
       gameObject().GetComponentsInChildren<engine::TrailRenderer>()) {
    trail->startWidth *= scaleFactor;
    trail->endWidth *= scaleFactor;
  }
}
