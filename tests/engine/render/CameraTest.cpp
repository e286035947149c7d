/*
 * Checks how a camera maps between world, viewport and screen points, where its rays start, which
 * camera counts as the main one, and where a canvas shown by a camera lies. Results depend on the
 * device's screen size as well as on the camera's fields, so the fixture fixes the screen first.
 * Projection cases are run in both directions, so the inverse mappings must return the point they
 * started from.
 */
#include "engine/render/Camera.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using engine::Camera;
using engine::Vec3;

void ExpectNear(Vec3 got, Vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

class CameraTest : public testing::Test {
 protected:
  CameraTest() {
    // 1080 / 2400 gives the 0.45 aspect ratio behind the expected widths: a view 10 units high is
    // 4.5 wide.
    h.engine().device().screenWidth = 1080;
    h.engine().device().screenHeight = 2400;
  }
  Camera& Make(const char* name, Vec3 position, Vec3 rotation, bool orthographic) {
    auto& o = h.scene().CreateObject(name);
    o.transform().localPosition = position;
    o.transform().localEulerAngles = rotation;
    auto& c = o.AddComponent<Camera>();
    c.orthographic = orthographic;
    return c;
  }
  fixtures::FrameHarness h;
};

TEST_F(CameraTest, ProjectionBothWays) {
  struct Case {
    const char* name;
    bool orthographic;
    // Rotations are in degrees. With {0, 90, 0} the camera looks along +x, so the world point {8,
    // 0, 2.25} is 8 units deep and on the left edge, at viewport x = 0.
    Vec3 position, rotation;
    // Viewport x and y run from 0 to 1 from the lower-left corner, and z is the depth in front of
    // the camera: world z = 3 seen from z = -10 gives 13.
    Vec3 world, viewport;
  } cases[] = {
      // Orthographic, size 5 on a 0.45 screen: the view is 4.5 x 10 units.
      {"ortho centre", true, {0, 0, -10}, {}, {0, 0, 0}, {0.5f, 0.5f, 10}},
      {"ortho corner", true, {0, 0, -10}, {}, {2.25f, 5, 3}, {1, 1, 13}},
      {"ortho moved", true, {1, 2, 0}, {}, {1, 7, 4}, {0.5f, 1, 4}},
      {"ortho turned", true, {0, 0, 0}, {0, 90, 0}, {8, 0, 2.25f}, {0, 0.5f, 8}},
      // Perspective, 60 degrees: at distance d the view is 2 d tan 30 high.
      {"persp centre", false, {0, 0, 0}, {}, {0, 0, 10}, {0.5f, 0.5f, 10}},
      {"persp top", false, {0, 0, 0}, {}, {0, 5.773503f, 10}, {0.5f, 1, 10}},
      {"persp looking down", false, {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 10}},
  };
  for (const Case& c : cases) {
    Camera& camera = Make(c.name, c.position, c.rotation, c.orthographic);
    ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport, c.name);
    ExpectNear(camera.ViewportToWorldPoint(c.viewport), c.world, c.name);
    // Screen points are viewport points scaled to pixels with the depth kept: {0.5, 1, 10} becomes
    // {540, 2400, 10}.
    Vec3 screen{c.viewport.x * 1080, c.viewport.y * 2400, c.viewport.z};
    ExpectNear(camera.WorldToScreenPoint(c.world), screen, c.name);
    ExpectNear(camera.ScreenToWorldPoint(screen), c.world, c.name);
    // Removes the row's camera so that the scene does not fill up with them.
    h.scene().DestroyImmediate(camera.gameObject());
  }
}

TEST_F(CameraTest, RaysStartOnTheNearPlane) {
  Camera& persp = Make("Persp", {0, 0, -5}, {}, false);
  auto ray = persp.ScreenPointToRay({540, 1200, 0});
  // The near plane is 0.3 in front of the camera: -5 + 0.3 = -4.7.
  ExpectNear(ray.origin, {0, 0, -4.7f}, "perspective origin");
  ExpectNear(ray.direction, {0, 0, 1}, "perspective direction");
  ray = persp.ScreenPointToRay({540, 2400, 0});  // top edge: 30 degrees up
  // Directions have unit length: 0.5 is the sine of 30 degrees and 0.866 the cosine.
  ExpectNear(ray.direction, {0, 0.5f, 0.8660254f}, "perspective slant");

  Camera& ortho = Make("Ortho", {0, 0, -5}, {0, 0, 0}, true);
  ray = ortho.ScreenPointToRay({1080, 0, 0});
  // Pixel {1080, 0} is the lower-right corner, 2.25 right of and 5 below the centre. Orthographic
  // rays are parallel, so the pixel moves the origin and leaves the direction alone.
  ExpectNear(ray.origin, {2.25f, -5, -4.7f}, "orthographic origin");
  ExpectNear(ray.direction, {0, 0, 1}, "orthographic direction");
}

TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(h.scene()), nullptr);
  Camera& untagged = Make("Untagged", {}, {}, false);
  Camera& off = Make("Off", {}, {}, false);
  off.gameObject().setTag("MainCamera");
  off.gameObject().SetActive(false);
  Camera& main = Make("Main", {}, {}, false);
  main.gameObject().setTag("MainCamera");
  EXPECT_EQ(Camera::Main(h.scene()), &main);
  // Off was created before Main, so it takes over as soon as it is active. Disabling just its
  // component then hands the role back.
  off.gameObject().SetActive(true);
  EXPECT_EQ(Camera::Main(h.scene()), &off);
  off.SetEnabled(false);
  EXPECT_EQ(Camera::Main(h.scene()), &main);
  EXPECT_NE(Camera::Main(h.scene()), &untagged);
}

TEST_F(CameraTest, ACanvasShownByACameraLiesOnItsViewPlane) {
  Camera& ui = Make("GuiCamera", {0, 0, -100}, {}, true);
  ui.orthographicSize = 1200;  // one unit per pixel
  auto& canvasObject = h.scene().CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<engine::ui::Canvas>();
  canvas.renderMode = engine::ui::RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = engine::Ref<Camera>(ui);
  // Puts the canvas at z = -100 + 50 = -50, in front of the camera.
  canvas.planeDistance = 50;
  auto& label = h.scene().CreateObject("Label", &canvasObject);
  label.transform().rect = engine::RectPlacement{{1, 1}, {1, 1}, {-10, -10}, {0, 0}};
  // The label's pivot is 5 pixels in from the upper-right corner.
  ExpectNear(label.WorldPosition(), {540 - 5, 1200 - 5, -50}, "pivot");
  // The label is 535 units right of and 1195 above the centre, which gives pixels 540 + 535 = 1075
  // and 1200 + 1195 = 2395.
  ExpectNear(ui.WorldToScreenPoint(label.WorldPosition()), {1075, 2395, 50}, "on screen");

  ui.orthographicSize = 600;  // two pixels per unit: the canvas shrinks with the view
  // No frame is stepped after the size changes, so the position must be worked out from the
  // camera's current view when it is asked for. The screen position stays the same.
  ExpectNear(label.WorldPosition(), {(540 - 5) / 2.0f, (1200 - 5) / 2.0f, -50}, "half");
  ExpectNear(ui.WorldToScreenPoint(label.WorldPosition()), {1075, 2395, 50}, "still there");

  // The worldCamera is still set but no longer counts: positions are now screen pixels with z = 0.
  canvas.renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
  ExpectNear(label.WorldPosition(), {1075, 2395, 0}, "overlay: screen pixels");
}

}  // namespace
