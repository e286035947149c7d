/*
 * Finds where a ray first enters a box or sphere and whether a point lies in it, all in local
 * space. Each collider accounts for its center or offset, packs the coordinates into arrays and
 * calls the shared Slabs or Sphere template for 2 or 3 axes. Both templates refuse a ray that
 * starts inside; the 3D colliders pass that on, while the 2D ones test for overlap first and
 * answer 0.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Slab test over `n` axes: the entry parameter of a ray into the box [lo, hi].
template <int n>
std::optional<float> Slabs(const float* o, const float* d, const float* lo, const float* hi) {
  // Starting at 0 rejects boxes behind the origin, whose leave is negative. With bounds -1 to 1,
  // origin -3 and direction 2 on one axis, enter becomes 1 and leave 2.
  float enter = 0, leave = std::numeric_limits<float>::infinity();
  bool inside = true;
  for (int i = 0; i < n; ++i) {
    if (o[i] < lo[i] || o[i] > hi[i]) inside = false;
    if (d[i] == 0) {
      // A ray parallel to this slab keeps its coordinate, and dividing by 0 could give NaN on a
      // face.
      if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
      continue;
    }
    float t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return std::nullopt;
  }
  if (inside) return std::nullopt;
  return enter;
}

// Entry parameter of a ray into a sphere of radius r at the origin, over `n` axes.
template <int n>
std::optional<float> Sphere(const float* o, const float* d, float r) {
  // Doubles keep the squares of large floats from overflowing.
  double a = 0, b = 0, c = -static_cast<double>(r) * r;
  for (int i = 0; i < n; ++i) {
    a += static_cast<double>(d[i]) * d[i];
    b += 2.0 * o[i] * d[i];
    c += static_cast<double>(o[i]) * o[i];
  }
  if (c <= 0 || a == 0) return std::nullopt;  // starts inside, or no direction
  double disc = b * b - 4 * a * c;
  if (disc < 0) return std::nullopt;
  // c is positive here, so real roots share a sign and the smaller one is the entry. Origin -3,
  // direction 2 and radius 1 give a = 4, b = -12, c = 8, so t = (12 - 4) / 8 = 1.
  double t = (-b - std::sqrt(disc)) / (2 * a);
  // The negated test also stops NaN, and the upper bound keeps the cast in float range.
  if (!(t >= 0) || t > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(t);
}

}  // namespace

std::optional<float> BoxCollider::IntersectLocal(Vec3 origin, Vec3 direction) const {
  Vec3 o = origin - center;
  float lo[3] = {-size.x / 2, -size.y / 2, -size.z / 2};
  float hi[3] = {size.x / 2, size.y / 2, size.z / 2};
  float po[3] = {o.x, o.y, o.z}, pd[3] = {direction.x, direction.y, direction.z};
  return Slabs<3>(po, pd, lo, hi);
}

bool BoxCollider::ContainsLocal(Vec3 p) const {
  Vec3 o = p - center;
  return std::fabs(o.x) <= size.x / 2 && std::fabs(o.y) <= size.y / 2 &&
         std::fabs(o.z) <= size.z / 2;
}

std::optional<float> SphereCollider::IntersectLocal(Vec3 origin, Vec3 direction) const {
  Vec3 o = origin - center;
  float po[3] = {o.x, o.y, o.z}, pd[3] = {direction.x, direction.y, direction.z};
  return Sphere<3>(po, pd, radius);
}

bool SphereCollider::ContainsLocal(Vec3 p) const {
  return (p - center).SqrMagnitude() <= radius * radius;
}

std::optional<float> BoxCollider2D::IntersectLocal(Vec2 origin, Vec2 direction) const {
  // Has to precede Slabs, which returns none for a start inside or on an edge.
  if (OverlapPointLocal(origin)) return 0.0f;
  float lo[2] = {offset.x - size.x / 2, offset.y - size.y / 2};
  float hi[2] = {offset.x + size.x / 2, offset.y + size.y / 2};
  float po[2] = {origin.x, origin.y}, pd[2] = {direction.x, direction.y};
  return Slabs<2>(po, pd, lo, hi);
}

bool BoxCollider2D::OverlapPointLocal(Vec2 p) const {
  return std::fabs(p.x - offset.x) <= size.x / 2 && std::fabs(p.y - offset.y) <= size.y / 2;
}

std::optional<float> CircleCollider2D::IntersectLocal(Vec2 origin, Vec2 direction) const {
  if (OverlapPointLocal(origin)) return 0.0f;
  float po[2] = {origin.x - offset.x, origin.y - offset.y}, pd[2] = {direction.x, direction.y};
  return Sphere<2>(po, pd, radius);
}

bool CircleCollider2D::OverlapPointLocal(Vec2 p) const {
  float dx = p.x - offset.x, dy = p.y - offset.y;
  return dx * dx + dy * dy <= radius * radius;
}

}  // namespace engine
