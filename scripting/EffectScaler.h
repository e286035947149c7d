#pragma once

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"

// Engine-owned: rescales the particle effects of its object and its active descendants (the
// particle systems' sizes, speeds, gravity, shape and velocity, the trails' widths) by the
// ratio of the requested scale to the one last applied, so successive scales are absolute.
// Reached by scripts through Util.ScaleEffect only. A scale of 0, or one that is not a
// number, is refused with a warning.
class EffectScaler : public engine::Component {
 public:
  float prevScale = 1;
  float particleScale = 1;
  bool alsoScaleGameobject = true;

  void SetScale(float _scale);

  // Util.ScaleEffect: the object's scaler, added when it has none, scales it.
  static void ScaleEffect(engine::SceneObject& go, float scale, bool alsoScaleGameobject);

 private:
  void ScaleParticleSystems(float scaleFactor);
  void ScaleTrailRenderers(float scaleFactor);
  static engine::MinMaxCurve GetScaleMinMaxCurve(engine::MinMaxCurve oldCurve, float factor);
};
