#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Matrix4x4.h"

namespace engine {

// Rectangle placement of an interface element inside its parent.
struct RectPlacement {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 offsetMin{0, 0};
  Vec2 offsetMax{0, 0};
  Vec2 pivot{0.5f, 0.5f};
};

// Local placement of a scene object. Rotation is kept as Euler angles in degrees;
// world placement composes position and scale along the parent chain.
struct Transform {
  Vec3 localPosition{};
  Vec3 localEulerAngles{};
  Vec3 localScale{1, 1, 1};
  // Present on interface objects, which are placed by it (engine/ui/RectTransform.h)
  // rather than by localPosition.
  std::optional<RectPlacement> rect;
};

// One step of a placement chain, from an object's local space into its parent's:
// point -> translation + rotation * (scale * point).
struct PlacementStep {
  Vec3 translation;
  Matrix4x4 rotation;
  Vec3 scale{1, 1, 1};

  Vec3 Apply(Vec3 p) const { return translation + rotation.MultiplyVector(Vec3::Scale(scale, p)); }
  Vec3 ApplyVector(Vec3 v) const { return rotation.MultiplyVector(Vec3::Scale(scale, v)); }
  // The inverse; a collapsed scale maps onto its plane.
  Vec3 Unapply(Vec3 p) const { return UnapplyVector(p - translation); }
  Vec3 UnapplyVector(Vec3 v) const {
    Vec3 r = rotation.Transpose().MultiplyVector(v);
    return {SafeDivide(r.x, scale.x), SafeDivide(r.y, scale.y), SafeDivide(r.z, scale.z)};
  }
  Matrix4x4 ToMatrix() const {
    Matrix4x4 m = rotation * Matrix4x4::Scale(scale);
    m.m[0][3] = translation.x;
    m.m[1][3] = translation.y;
    m.m[2][3] = translation.z;
    return m;
  }
};

}  // namespace engine
