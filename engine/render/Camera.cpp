/*
 * Finds the main camera and converts points between world, viewport and screen space. World points
 * pass through camera space, where HalfHeightAt gives the view's extent at a depth, and viewport
 * coordinates are fractions of that extent. Screen conversions only scale by the pixel size, so
 * the world and screen methods are chains of the other two steps. Depth travels unchanged in z
 * throughout, and the rays are built from the same inverse mapping.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// Searches depth first, a parent before its children. Checking activeSelf is enough because an
// inactive ancestor has already ended the descent. A tagged object without a live camera does not
// stop the search below it.
Camera* FindMain(const SceneObject& o) {
  if (o.isBeingDestroyed() || !o.activeSelf()) return nullptr;
  if (o.tag() == "MainCamera")
    for (Camera* c : o.GetComponents<Camera>())
      if (c->isActiveAndEnabled()) return c;
  for (size_t i = 0; i < o.childCount(); ++i)
    if (Camera* c = FindMain(o.child(i))) return c;
  return nullptr;
}

}  // namespace

Camera* Camera::Main(const Scene& scene) {
  for (size_t i = 0; i < scene.rootCount(); ++i)
    if (Camera* c = FindMain(scene.root(i))) return c;
  return nullptr;
}

int Camera::pixelWidth() const { return engine().device().screenWidth; }
int Camera::pixelHeight() const { return engine().device().screenHeight; }

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::HalfHeightAt(float z) const {
  if (orthographic) return orthographicSize;
  // Dividing by 360 both halves the angle and converts it to radians: 60 degrees becomes pi / 6,
  // whose tangent is about 0.577, so at z = 10 the half height is about 5.77.
  double halfAngle = static_cast<double>(fieldOfView) * 3.14159265358979323846 / 360.0;
  // tan stays within about 1.6e16; the product is taken in float, where it may go infinite.
  return z * static_cast<float>(std::tan(halfAngle));
}

float Camera::UnitsPerPixelAt(float distance) const {
  int h = pixelHeight();
  return h > 0 ? 2 * HalfHeightAt(distance) / static_cast<float>(h) : 0.0f;
}

Vec3 Camera::ToCameraSpace(Vec3 world) const {
  const SceneObject& o = gameObject();
  // The transpose of a rotation is its inverse. Using only rotation and position keeps the
  // object's scale out.
  return o.WorldRotation().Transpose().MultiplyVector(world - o.WorldPosition());
}

Vec3 Camera::FromCameraSpace(Vec3 local) const {
  const SceneObject& o = gameObject();
  return o.WorldPosition() + o.WorldRotation().MultiplyVector(local);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 local = ToCameraSpace(world);
  // For a perspective camera, a point behind it has negative z and so a negative half height,
  // which mirrors x and y. Callers should look at the returned z before using them.
  float halfHeight = HalfHeightAt(local.z);
  float halfWidth = halfHeight * aspect();
  return {0.5f + SafeDivide(local.x, 2 * halfWidth), 0.5f + SafeDivide(local.y, 2 * halfHeight),
          local.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  float halfHeight = HalfHeightAt(viewport.z);
  float halfWidth = halfHeight * aspect();
  return FromCameraSpace(
      {(viewport.x - 0.5f) * 2 * halfWidth, (viewport.y - 0.5f) * 2 * halfHeight, viewport.z});
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  return {SafeDivide(screen.x, static_cast<float>(pixelWidth())),
          SafeDivide(screen.y, static_cast<float>(pixelHeight())), screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()),
          viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// The z of the given point is ignored; the near plane sets the origin.
Ray Camera::ViewportPointToRay(Vec3 viewport) const {
  Vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return {origin, gameObject().forward()};
  // The direction is taken at depth 1 rather than from the origin, which would coincide with the
  // camera if the near distance were 0.
  Vec3 direction =
      (ViewportToWorldPoint({viewport.x, viewport.y, 1}) - gameObject().WorldPosition());
  return {origin, direction.Normalized()};
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
