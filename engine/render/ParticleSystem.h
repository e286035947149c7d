#pragma once

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace engine {

// A value of a particle module: a constant, a random pick between two constants, or a
// curve (or a random point between two curves) over the particle's life, times the
// curve multiplier.
struct MinMaxCurve {
  enum class Mode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };
  Mode mode = Mode::Constant;
  float constantMin = 0;
  float constantMax = 0;  // the constant of Mode::Constant
  float curveMultiplier = 1;
  AnimationCurve curveMin;
  AnimationCurve curveMax;  // the curve of Mode::Curve

  MinMaxCurve() = default;
  // Implicit: a number is a constant curve.
  MinMaxCurve(float constant) : constantMax(constant) {}
  MinMaxCurve(float min, float max)
      : mode(Mode::TwoConstants), constantMin(min), constantMax(max) {}
  MinMaxCurve(float multiplier, AnimationCurve curve)
      : mode(Mode::Curve), curveMultiplier(multiplier), curveMax(std::move(curve)) {}

  float constant() const { return constantMax; }
  // The value at `time` (0 .. 1 of the particle's life), `lerp` (0 .. 1) between the two
  // constants or curves.
  float Evaluate(float time, float lerp = 1) const;
  friend bool operator==(const MinMaxCurve&, const MinMaxCurve&) = default;
};

// Engine-owned: a particle effect, headless: the modules' settings that effects read and
// rescale. Its renderer is a ParticleSystemRenderer on the same object.
class ParticleSystem : public Component {
 public:
  struct MainModule {
    float duration = 5;
    bool loop = true;
    MinMaxCurve startLifetime{5};
    MinMaxCurve startSize{1};
    MinMaxCurve startSpeed{5};
    MinMaxCurve gravityModifier{0};
  };
  struct ShapeModule {
    bool enabled = true;
    float radius = 1;
    Vec3 scale{1, 1, 1};
  };
  // Velocities along x, y and z: each curve's value times its multiplier.
  struct VelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve x, y, z;
    float xMultiplier = 1;
    float yMultiplier = 1;
    float zMultiplier = 1;
  };

  MainModule main;
  ShapeModule shape;
  VelocityOverLifetimeModule velocityOverLifetime;
  bool playOnAwake = true;

  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  void Start() override {
    if (playOnAwake) playing_ = true;
  }

 private:
  bool playing_ = false;
};

class ParticleSystemRenderer : public Renderer {};

}  // namespace engine
