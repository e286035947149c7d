/*
 * Checks the conversions between local and world space for scene objects, including those laid out
 * by the interface rules. Tables of placements are applied to small parent and child trees, and
 * the results are compared exactly where the numbers allow it and within a tolerance elsewhere.
 * Most tables share one harness, so each round destroys the objects it made. The last test
 * replaces the plain transform with rectangles measured in screen pixels.
 */
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// The tolerance is absolute and applies to each axis separately; what names the table row in a
// failure message.
void ExpectNear(Vec3 got, Vec3 want, float tolerance, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// The defaults describe an object that is not moved, turned or scaled, so a table row can leave
// off the trailing members.
struct Placement {
  Vec3 position{}, rotation{}, scale{1, 1, 1};
};

// Writes the local values directly, so the world placement that results depends on the parent.
void Place(SceneObject& o, const Placement& p) {
  o.transform().localPosition = p.position;
  o.transform().localEulerAngles = p.rotation;
  o.transform().localScale = p.scale;
}

// Scale applies first, then rotation, then translation, from the child up. In the quarter turn,
// point (1, 0, 0) becomes (2, 0, 0) by the child's offset, (4, 0, 0) by the parent's scale and (0,
// 4, 0) by its rotation.
TEST(SceneObjectTest, PointsAndVectorsThroughAParentChain) {
  // Right angles are exact: rotations by them move points without rounding.
  struct Case {
    const char* name;
    Placement parent, child;
    Vec3 local;  // a point in the child's space
    Vec3 world;  // where it is in the world
    // Vectors take rotation and scale but no offset: in the first row (1, 0, 0) becomes (2, 0, 0),
    // although the parent stands at x = 10.
    Vec3 vector, worldVector;
  } cases[] = {
      {"translated and scaled",
       {{10, 0, 0}, {}, {2, 2, 2}},
       {{1, 1, 0}},
       {0, 0, 0},
       {12, 2, 0},
       {1, 0, 0},
       {2, 0, 0}},
      {"quarter turn about z",
       {{0, 0, 0}, {0, 0, 90}, {2, 1, 1}},
       {{1, 0, 0}},
       {1, 0, 0},
       {0, 4, 0},
       {1, 0, 0},
       {0, 2, 0}},
      {"half turn about y",
       {{5, 0, 0}, {0, 180, 0}},
       {{0, 0, 1}, {}, {3, 3, 3}},
       {1, 0, 0},
       {2, 0, -1},
       {0, 0, 1},
       {0, 0, -3}},
      {"turns about x then y",
       {{0, 0, 0}, {90, 90, 0}},
       {{0, 0, 0}},
       {0, 1, 0},
       {1, 0, 0},
       {0, 0, 1},
       {0, -1, 0}},
      {"collapsed scale",
       {{0, 0, 0}, {}, {0, 1, 1}},
       {{0, 0, 0}},
       {4, 2, 0},
       {0, 2, 0},
       {1, 1, 0},
       {0, 1, 0}},
  };
  fixtures::FrameHarness h;
  for (const Case& c : cases) {
    auto& parent = h.scene().CreateObject("Parent");
    auto& child = h.scene().CreateObject("Child", &parent);
    Place(parent, c.parent);
    Place(child, c.child);
    EXPECT_EQ(child.TransformPoint(c.local), c.world) << c.name;
    EXPECT_EQ(child.TransformVector(c.vector), c.worldVector) << c.name;
    EXPECT_EQ(child.localToWorldMatrix().MultiplyPoint3x4(c.local), c.world) << c.name;
    // With a scale of 0 on x, every local x lands on the same world x, so the 4 of that row cannot
    // be recovered and the round trip is checked only for the other rows.
    if (c.parent.scale.x != 0) {
      EXPECT_EQ(child.InverseTransformPoint(c.world), c.local) << c.name;
      EXPECT_EQ(child.InverseTransformVector(c.worldVector), c.vector) << c.name;
      // The matrix inverse gets a tolerance, while the inverse calls above are compared exactly.
      ExpectNear(child.worldToLocalMatrix().MultiplyPoint3x4(c.world), c.local, 1e-5f, c.name);
    } else {
      EXPECT_EQ(child.InverseTransformPoint(c.world).x, 0) << c.name;  // no division by zero
    }
    // Takes the child with it, so the next row starts without objects from this one.
    h.scene().DestroyImmediate(parent);
  }
}

TEST(SceneObjectTest, ReparentingKeepsWorldPlacement) {
  struct Case {
    const char* name;
    Placement from, to, object;
  } cases[] = {
      {"plain to scaled", {{0, 0, 0}}, {{10, 0, 0}, {}, {2, 2, 2}}, {{14, 4, 0}}},
      {"turned to turned",
       {{1, 2, 3}, {0, 90, 0}},
       {{-4, 0, 2}, {0, 0, 90}, {2, 2, 2}},
       {{1, 0, 0}, {30, 0, 0}, {1, 1, 1}}},
      {"odd angles", {{0, 0, 0}, {10, 20, 30}}, {{3, 3, 3}, {-45, 5, 60}}, {{1, 2, 0}, {0, 40, 0}}},
  };
  fixtures::FrameHarness h;
  for (const Case& c : cases) {
    auto& from = h.scene().CreateObject("From");
    auto& to = h.scene().CreateObject("To");
    auto& o = h.scene().CreateObject("Object", &from);
    Place(from, c.from);
    Place(to, c.to);
    Place(o, c.object);
    Vec3 position = o.WorldPosition();
    // Two directions are needed to fix a rotation: forward alone would not show a turn about the
    // forward axis.
    Vec3 forward = o.forward(), up = o.TransformDirection({0, 1, 0});
    o.SetParent(&to);
    ExpectNear(o.WorldPosition(), position, 1e-4f, c.name);
    ExpectNear(o.forward(), forward, 1e-5f, c.name);
    ExpectNear(o.TransformDirection({0, 1, 0}), up, 1e-5f, c.name);
    o.SetParent(nullptr);
    ExpectNear(o.WorldPosition(), position, 1e-4f, c.name);
    ExpectNear(o.forward(), forward, 1e-5f, c.name);
    // From here on the object may move in the world, because its unchanged local values are now
    // read relative to from.
    o.SetParent(&from, false);  // not kept: the local values stay
    EXPECT_EQ(o.LocalPosition(), o.transform().localPosition) << c.name;
    h.scene().DestroyImmediate(from);
    h.scene().DestroyImmediate(to);
  }
}

// The local rotation is the world rotation with the parent's taken off: 180 about y under a parent
// at 90 leaves 90. Undoing a parent's 90 about x gives 270, not -90, so the comparison depends on
// how the angles are written.
TEST(SceneObjectTest, SettingTheWorldRotationSolvesTheLocalOne) {
  struct Case {
    const char* name;
    Vec3 parent, world, local;  // local: the solved local rotation
  } cases[] = {
      {"unturned parent", {}, {0, 90, 0}, {0, 90, 0}},
      {"quarter turn under a quarter turn", {0, 90, 0}, {0, 180, 0}, {0, 90, 0}},
      {"undoes the parent's turn", {90, 0, 0}, {0, 0, 0}, {270, 0, 0}},
  };
  fixtures::FrameHarness h;
  for (const Case& c : cases) {
    auto& parent = h.scene().CreateObject("Parent");
    auto& o = h.scene().CreateObject("Object", &parent);
    // The parent is also moved and scaled, to show that neither affects the solved rotation.
    Place(parent, {{1, 2, 3}, c.parent, {2, 2, 2}});
    o.SetWorldEulerAngles(c.world);
    ExpectNear(o.transform().localEulerAngles, c.local, 1e-4f, c.name);
    // Computes the expected direction from the world angles alone, so the check does not depend on
    // which angles were solved.
    Vec3 forward = engine::Matrix4x4::Rotate(c.world).MultiplyVector({0, 0, 1});
    ExpectNear(o.forward(), forward, 1e-5f, c.name);
    h.scene().DestroyImmediate(parent);
  }
  // A canvas turns with its camera, never by itself.
  auto& canvas = h.scene().CreateObject("Canvas");
  // Giving a top-level object a rect makes it a canvas, and setting its world rotation then leaves
  // the local angles at zero.
  canvas.transform().rect.emplace();
  canvas.SetWorldEulerAngles({0, 0, 45});
  EXPECT_EQ(canvas.transform().localEulerAngles, Vec3{});
}

TEST(SceneObjectTest, InterfaceObjectsHaveTheirPivotAsOriginAndTheCanvasCoversTheScreen) {
  fixtures::FrameHarness h;
  h.engine().device().screenWidth = 800;
  h.engine().device().screenHeight = 600;
  auto& canvas = h.scene().CreateObject("Canvas");
  canvas.transform().rect.emplace();
  canvas.transform().localPosition = {1000, 1000, 0};  // ignored: the canvas is the screen
  auto& panel = h.scene().CreateObject("Panel", &canvas);
  panel.transform().rect = engine::RectPlacement{{0, 0}, {0, 0}, {100, 100}, {300, 200}};
  panel.transform().localScale = {2, 2, 1};
  // Pivot at (200, 150) on screen; world = screen pixels.
  EXPECT_EQ(panel.WorldPosition(), (Vec3{200, 150, 0}));
  // Local positions count from the canvas's middle, (400, 300) on this screen: 200 - 400 = -200
  // and 150 - 300 = -150.
  EXPECT_EQ(panel.LocalPosition(), (Vec3{-200, -150, 0}));
  // 20 pixels to the right of the pivot are 10 local units, because the panel's scale is 2.
  EXPECT_EQ(panel.InverseTransformPoint({220, 150, 0}), (Vec3{10, 0, 0}));
  panel.SetWorldPosition({400, 300, 0});
  // The panel is 200 wide and drawn at scale 2, so 400 pixels; with its pivot in the middle at x =
  // 400, the left edge is at 200.
  EXPECT_EQ(engine::ui::RectTransform::ScreenRect(panel, h.engine().device())->x, 200);
  EXPECT_EQ(panel.WorldPosition(), (Vec3{400, 300, 0}));
}

}  // namespace
