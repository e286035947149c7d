/*
 * Answers ray and point queries by testing every live collider of a scene in turn, with no spatial
 * index. LiveColliders gathers the candidates in scene order, each query maps its world input into
 * the collider's local space, and the collider's own shape test decides. World directions are made
 * unit length first, so the parameter a shape returns is already a world distance. Ties between
 * hits rest on the scene order of the candidates.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// The shift count is reduced to 0 to 31, so it stays defined for odd layers: layer 32 tests the
// bit of layer 0. For the mask ~(1 << 2), layer 2 reads bit 0 and is left out, while layer 3 reads
// 1.
bool InMask(int layerMask, int layer) {
  return ((static_cast<unsigned>(layerMask) >> (static_cast<unsigned>(layer) & 31u)) & 1u) != 0;
}

template <class C>
std::vector<C*> LiveColliders(const Scene& scene, int layerMask) {
  std::vector<C*> out;
  for (size_t i = 0; i < scene.rootCount(); ++i)
    for (C* c : scene.root(i).GetComponentsInChildren<C>())
      if (c->isActiveAndEnabled() && InMask(layerMask, c->gameObject().layer())) out.push_back(c);
  return out;
}

// The world point `p` in the object's local space as a 2D point of its x-y plane.
Vec2 Local2D(const SceneObject& o, Vec2 p) {
  // Borrowing the object's own world z puts the point at the object's depth, so how far away the
  // object lies does not affect the result.
  Vec3 local = o.InverseTransformPoint({p.x, p.y, o.WorldPosition().z});
  return {local.x, local.y};
}

}  // namespace

SceneObject* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? &c->gameObject() : nullptr;
}

SceneObject* RaycastHit2D::transform() const {
  Collider2D* c = collider.get();
  return c ? &c->gameObject() : nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(const Scene& scene, const Ray& ray, float maxDistance,
                                            int layerMask) {
  std::vector<RaycastHit> hits;
  Vec3 direction = ray.direction.Normalized();
  // A NaN limit has to be refused here, since the comparison with t below would be false and let
  // every hit through.
  if (direction == Vec3{} || std::isnan(maxDistance) || maxDistance < 0) return hits;
  for (Collider* c : LiveColliders<Collider>(scene, layerMask)) {
    const SceneObject& o = c->gameObject();
    // The same parameter t walks the local and the world ray, as the map is affine.
    auto t =
        c->IntersectLocal(o.InverseTransformPoint(ray.origin), o.InverseTransformVector(direction));
    if (!t || *t > maxDistance) continue;
    // The local direction is not made unit length again. For an object scaled by 2 it has length
    // 0.5, so crossing 1 local unit takes t = 2, which is the world distance.
    hits.push_back({Ref<Collider>(c), ray.origin + direction * *t, *t});
  }
  // The sort must be stable to keep scene order among equal distances, which Raycast relies on
  // when it takes the front.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Scene& scene, const Ray& ray, float maxDistance,
                                           int layerMask) {
  auto hits = RaycastAll(scene, ray, maxDistance, layerMask);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<Collider*> Physics::OverlapPoint(const Scene& scene, Vec3 point, int layerMask) {
  std::vector<Collider*> out;
  for (Collider* c : LiveColliders<Collider>(scene, layerMask))
    if (c->ContainsLocal(c->gameObject().InverseTransformPoint(point))) out.push_back(c);
  return out;
}

RaycastHit2D Physics2D::Raycast(const Scene& scene, Vec2 origin, Vec2 direction, float distance,
                                int layerMask) {
  RaycastHit2D best;
  if (std::isnan(distance) || distance < 0) return best;
  float length = direction.Magnitude();
  Vec2 unit = length > 0 ? direction * (1 / length) : Vec2{0, 0};
  for (Collider2D* c : LiveColliders<Collider2D>(scene, layerMask)) {
    const SceneObject& o = c->gameObject();
    Vec2 localOrigin = Local2D(o, origin);
    std::optional<float> t;
    if (length == 0) {
      if (c->OverlapPointLocal(localOrigin)) t = 0.0f;
    } else {
      // The local z is dropped, so a tilted object is tested against the ray's projection onto its
      // plane.
      Vec3 v = o.InverseTransformVector({unit.x, unit.y, 0});
      t = c->IntersectLocal(localOrigin, {v.x, v.y});
    }
    if (!t || *t > distance) continue;
    // The strict comparison leaves an equal distance with the earlier collider.
    if (!best || *t < best.distance) best = {Ref<Collider2D>(c), origin + unit * *t, *t};
  }
  return best;
}

Collider2D* Physics2D::OverlapPoint(const Scene& scene, Vec2 point, int layerMask) {
  for (Collider2D* c : LiveColliders<Collider2D>(scene, layerMask))
    if (c->OverlapPointLocal(Local2D(c->gameObject(), point))) return c;
  return nullptr;
}

}  // namespace engine
