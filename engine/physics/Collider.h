#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Engine-owned: a 3D collider, a shape in its object's local space (so it moves, turns and
// scales with the object). Trigger colliders report contacts as triggers. Rays and points
// test against the shape; contacts are injected (see ContactEvents).
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{};

  // The ray parameter t >= 0 at which origin + t * direction (local space, direction not
  // necessarily of unit length) enters the shape; none when it misses or starts inside.
  virtual std::optional<float> IntersectLocal(Vec3 origin, Vec3 direction) const = 0;
  virtual bool ContainsLocal(Vec3 point) const = 0;
};

// An axis-aligned box of `size` around `center`.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  std::optional<float> IntersectLocal(Vec3 origin, Vec3 direction) const override;
  bool ContainsLocal(Vec3 point) const override;
};

// A sphere of `radius` around `center` (an ellipsoid where its object is scaled unevenly).
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  std::optional<float> IntersectLocal(Vec3 origin, Vec3 direction) const override;
  bool ContainsLocal(Vec3 point) const override;
};

// Engine-owned: a 2D collider in its object's local x-y plane.
class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset{};

  virtual std::optional<float> IntersectLocal(Vec2 origin, Vec2 direction) const = 0;
  virtual bool OverlapPointLocal(Vec2 point) const = 0;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  std::optional<float> IntersectLocal(Vec2 origin, Vec2 direction) const override;
  bool OverlapPointLocal(Vec2 point) const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  std::optional<float> IntersectLocal(Vec2 origin, Vec2 direction) const override;
  bool OverlapPointLocal(Vec2 point) const override;
};

}  // namespace engine
