#pragma once

#include "engine/core/Math.h"

namespace engine {

// A 4 x 4 matrix acting on column vectors (m[row][column]); points have w = 1, vectors w = 0.
struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 Translate(Vec3 t);
  static Matrix4x4 Scale(Vec3 s);
  // Euler angles in degrees, applied about z, then x, then y (each about the fixed axes).
  static Matrix4x4 Rotate(Vec3 eulerDegrees);
  // Translate(t) * Rotate(euler) * Scale(s).
  static Matrix4x4 TRS(Vec3 t, Vec3 eulerDegrees, Vec3 s);

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);

  // With the projective divide (w != 1 only for projections).
  Vec3 MultiplyPoint(Vec3 p) const;
  // Affine: the bottom row is taken as (0, 0, 0, 1).
  Vec3 MultiplyPoint3x4(Vec3 p) const;
  Vec3 MultiplyVector(Vec3 v) const;
  Matrix4x4 Transpose() const;
  // The inverse; the zero matrix when there is none (or it is beyond float's range).
  Matrix4x4 Inverse() const;
  Vec3 GetColumn3(int column) const { return {m[0][column], m[1][column], m[2][column]}; }
  // The Euler angles (degrees, each in [0, 360)) of a pure rotation matrix.
  Vec3 RotationEulerAngles() const;
};

}  // namespace engine
