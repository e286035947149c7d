/*
 * Builds, combines, applies and inverts 4 x 4 transforms, and reads Euler angles back from a
 * rotation. Rotate fixes the angle order that TRS builds on and that RotationEulerAngles undoes,
 * so the three must change together. Translation sits in the last column, which points pick up and
 * vectors ignore.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {
// What Inverse gives for a matrix without one (or one beyond float's range): all zeros.
Matrix4x4 Singular() {
  // A default matrix is the identity, so its diagonal has to be cleared.
  Matrix4x4 zero;
  for (auto& row : zero.m)
    for (float& v : row) v = 0;
  return zero;
}

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// Brings radians into [0, 360) degrees: -90 degrees becomes 270. A tiny negative angle plus 360
// can round up to 360.0f as a float, hence the last test.
float Angle(double radians) {
  double d = radians * kDegrees;
  d = std::fmod(d, 360.0);
  if (d < 0) d += 360.0;
  float f = static_cast<float>(d);
  return f >= 360.0f ? 0.0f : f;
}
}  // namespace

Matrix4x4 Matrix4x4::Translate(Vec3 t) {
  Matrix4x4 r;
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vec3 s) {
  Matrix4x4 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

// With e = (0, 90, 0), m02 is 1 and m20 is -1, so the point (0, 0, 1) goes to (1, 0, 0).
Matrix4x4 Matrix4x4::Rotate(Vec3 e) {
  float sa, ca, sb, cb, sc, cc;
  SinCosDegrees(e.x, sa, ca);
  SinCosDegrees(e.y, sb, cb);
  SinCosDegrees(e.z, sc, cc);
  // Ry(b) * Rx(a) * Rz(c)
  Matrix4x4 r;
  r.m[0][0] = cb * cc + sb * sa * sc;
  r.m[0][1] = -cb * sc + sb * sa * cc;
  r.m[0][2] = sb * ca;
  r.m[1][0] = ca * sc;
  r.m[1][1] = ca * cc;
  r.m[1][2] = -sa;
  r.m[2][0] = -sb * cc + cb * sa * sc;
  r.m[2][1] = sb * sc + cb * sa * cc;
  r.m[2][2] = cb * ca;
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vec3 t, Vec3 e, Vec3 s) {
  Matrix4x4 r = Rotate(e);
  // Multiplying by a scale on the right scales columns, so this saves a full matrix product.
  for (int row = 0; row < 3; ++row) {
    r.m[row][0] *= s.x;
    r.m[row][1] *= s.y;
    r.m[row][2] *= s.z;
  }
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

// The product applies b first, then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a.m[i][j] != b.m[i][j]) return false;
  return true;
}

Vec3 Matrix4x4::MultiplyPoint3x4(Vec3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vec3 Matrix4x4::MultiplyPoint(Vec3 p) const {
  Vec3 r = MultiplyPoint3x4(p);
  float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // A w of 0 has no finite point to divide to, so the undivided result is returned.
  if (w == 0 || w == 1) return r;
  return {r.x / w, r.y / w, r.z / w};
}

Vec3 Matrix4x4::MultiplyVector(Vec3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
          m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
  return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Gauss-Jordan with partial pivoting, in double precision.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // The left half starts as this matrix and the right half as the identity; the row steps that
      // turn the left into the identity leave the inverse on the right.
      a[i][j] = m[i][j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    // Taking the largest entry left in the column avoids dividing by zero or by a needlessly small
    // number.
    for (int row = col + 1; row < 4; ++row)
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    if (std::fabs(a[pivot][col]) < 1e-30) return Singular();
    if (pivot != col)
      for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
    double inv = 1.0 / a[col][col];
    for (int j = 0; j < 8; ++j) a[col][j] *= inv;
    for (int row = 0; row < 4; ++row) {
      if (row == col || a[row][col] == 0) continue;
      double f = a[row][col];
      for (int j = 0; j < 8; ++j) a[row][j] -= f * a[col][j];
    }
  }
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double v = a[i][j + 4];
      // Written as a negated <= so that NaN is caught along with values too large for a float.
      if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return Singular();
      r.m[i][j] = static_cast<float>(v);
    }
  return r;
}

Vec3 Matrix4x4::RotationEulerAngles() const {
  // m = Ry(b) * Rx(a) * Rz(c): m12 = -sin a, m02 / m22 = tan b, m10 / m11 = tan c.
  double sa = -static_cast<double>(m[1][2]);
  // Rounding can push the sine slightly past 1, where asin would give NaN.
  if (sa > 1) sa = 1;
  if (sa < -1) sa = -1;
  double a = std::asin(sa);
  double b, c;
  // Near 90 degrees cos a vanishes, and with it all four entries read here. The other branch uses
  // m20 and m00, which then hold only the combined angle: (90, 30, 10) comes back as (90, 20, 0),
  // the same rotation.
  if (std::fabs(sa) < 0.9999999) {
    b = std::atan2(m[0][2], m[2][2]);
    c = std::atan2(m[1][0], m[1][1]);
  } else {
    // Looking straight up or down: only b + c (or b - c) is defined; c is taken as 0.
    b = std::atan2(-m[2][0], m[0][0]);
    c = 0;
  }
  return {Angle(a), Angle(b), Angle(c)};
}

}  // namespace engine
