#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

// How the render pipeline draws a camera: a base camera draws the scene, then the overlay
// cameras of its stack draw over it in stack order.
enum class CameraRenderType { Base = 0, Overlay = 1 };

// Engine-owned: a camera covering the whole screen. It looks along its object's forward
// axis (+z) with +y up; its object's scale does not matter.
//
// Viewport points run from (0, 0) at the lower-left corner to (1, 1) at the upper-right;
// screen points are device pixels, y up; in both, z is the distance in front of the camera
// along its forward axis. A perspective camera's field of view is vertical, in degrees.
class Camera : public Component {
 public:
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height, world units
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // The render pipeline's camera data.
  CameraRenderType renderType = CameraRenderType::Base;
  std::vector<Ref<Camera>> cameraStack;

  // The camera the engine marks as main: the first live camera, in scene order, on an
  // active object tagged "MainCamera"; null when there is none.
  static Camera* Main(const Scene& scene);

  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height (1 on a screen without height).
  float aspect() const;
  // World units per screen pixel at distance d in front of the camera.
  float UnitsPerPixelAt(float distance) const;

  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // A ray from the near plane through the point: for a perspective camera it starts on the
  // line from the camera's position, for an orthographic one it runs along the forward axis.
  Ray ViewportPointToRay(Vec3 viewport) const;
  Ray ScreenPointToRay(Vec3 screen) const;

 private:
  // The camera's space: x right, y up, z forward, origin at its position.
  Vec3 ToCameraSpace(Vec3 world) const;
  Vec3 FromCameraSpace(Vec3 local) const;
  // Half the view's height at distance z.
  float HalfHeightAt(float z) const;
};

}  // namespace engine
