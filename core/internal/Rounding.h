#pragma once

#include <cmath>

namespace Norvane::internal {

// Nearest integer, halves to the even neighbour, whatever the FPU rounding mode.
inline double RoundHalfEven(double x) {
  double floor = std::floor(x);
  double diff = x - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

}  // namespace Norvane::internal
