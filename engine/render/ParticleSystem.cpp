/*
 * Evaluates a particle value according to its mode.
 */
#include "engine/render/ParticleSystem.h"

namespace engine {

float MinMaxCurve::Evaluate(float time, float lerp) const {
  switch (mode) {
    case Mode::Constant:
      return constantMax;
    case Mode::TwoConstants:
      return constantMin + (constantMax - constantMin) * lerp;
    case Mode::Curve:
      return curveMax.Evaluate(time) * curveMultiplier;
    case Mode::TwoCurves: {
      float a = curveMin.Evaluate(time), b = curveMax.Evaluate(time);
      // The multiplier scales curves only, not constants. With curve values 2 and 4, lerp 0.5 and
      // multiplier 3, the result is 9.
      return (a + (b - a) * lerp) * curveMultiplier;
    }
  }
  return constantMax;
}

}  // namespace engine
