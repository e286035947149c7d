#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {

class Scene;
class SceneObject;

// Layers of the default query: all but layer 2 ("Ignore Raycast").
constexpr int kDefaultRaycastLayers = ~(1 << 2);

struct RaycastHit {
  Ref<Collider> collider;
  Vec3 point;
  float distance = 0;
  // The object of the hit collider.
  SceneObject* transform() const;
};

// 3D queries over the live colliders of objects active in the hierarchy, triggers included.
// A ray that starts inside a collider does not hit it.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit within maxDistance along the ray (its direction is made unit length);
  // equal distances go to the collider first in scene order.
  static std::optional<RaycastHit> Raycast(const Scene& scene, const Ray& ray,
                                           float maxDistance = kInfinity,
                                           int layerMask = kDefaultRaycastLayers);
  // Every hit within maxDistance, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Scene& scene, const Ray& ray,
                                            float maxDistance = kInfinity,
                                            int layerMask = kDefaultRaycastLayers);
  // The colliders whose shape holds the point, in scene order.
  static std::vector<Collider*> OverlapPoint(const Scene& scene, Vec3 point,
                                             int layerMask = kDefaultRaycastLayers);
};

struct RaycastHit2D {
  Ref<Collider2D> collider;
  Vec2 point;
  float distance = 0;
  SceneObject* transform() const;
  explicit operator bool() const { return static_cast<bool>(collider); }
};

// 2D queries in the world's x-y plane over the live 2D colliders of active objects. A ray
// that starts inside a collider hits it at distance 0; a zero direction makes the ray a
// query at its origin.
class Physics2D {
 public:
  // The nearest hit, or an empty hit.
  static RaycastHit2D Raycast(const Scene& scene, Vec2 origin, Vec2 direction,
                              float distance = Physics::kInfinity,
                              int layerMask = kDefaultRaycastLayers);
  // The first collider in scene order holding the point; null for none.
  static Collider2D* OverlapPoint(const Scene& scene, Vec2 point,
                                  int layerMask = kDefaultRaycastLayers);
};

}  // namespace engine
