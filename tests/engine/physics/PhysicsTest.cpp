/*
 * Casts rays and tests points against small scenes of box, sphere and circle colliders, checking
 * which object is hit and how far away it is. Each test places its objects first and then runs a
 * table of cases against the whole scene, so a shape added for one row can change the result of
 * another. Expected distances follow from position, size, scale and rotation.
 */
#include "engine/physics/Physics.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using engine::Physics;
using engine::Physics2D;
using engine::Ray;
using engine::Vec2;
using engine::Vec3;

class PhysicsTest : public testing::Test {
 protected:
  // Sets only the local transform. The objects have no parent, so these values are also their
  // place in the world.
  engine::SceneObject& Object(const char* name, Vec3 position, Vec3 rotation = {},
                              Vec3 scale = {1, 1, 1}) {
    auto& o = h.scene().CreateObject(name);
    o.transform().localPosition = position;
    o.transform().localEulerAngles = rotation;
    o.transform().localScale = scale;
    return o;
  }
  fixtures::FrameHarness h;
};

TEST_F(PhysicsTest, RaysHitTheNearestShapeWithinTheirDistance) {
  struct Case {
    const char* name;
    Ray ray;
    float maxDistance;
    const char* hit;  // null: nothing
    float distance;
  } cases[] = {
      {"near face of the box", {{0, 0, 0}, {0, 0, 1}}, 1000, "Box", 99.5f},
      {"box just out of reach", {{0, 0, 0}, {0, 0, 1}}, 99.4f, nullptr, 0},
      {"box exactly in reach", {{0, 0, 0}, {0, 0, 1}}, 99.5f, "Box", 99.5f},
      {"sphere in front of the box", {{20, 0, 0}, {0, 0, 1}}, 1000, "Sphere", 8},
      {"scaled turned box from the side", {{-50, 30, 0}, {1, 0, 0}}, 1000, "Slab", 46},
      {"unnormalised direction", {{-50, 30, 0}, {4, 0, 0}}, 1000, "Slab", 46},
      {"starts inside: not hit", {{0, 0, 100}, {0, 0, 1}}, 1000, nullptr, 0},
      {"ignored layer", {{0, -30, 0}, {0, 0, 1}}, 1000, nullptr, 0},
      {"inactive object", {{0, 60, 0}, {0, 0, 1}}, 1000, nullptr, 0},
  };
  // A default box is one unit wide, so its near face lies at z = 100 - 0.5 = 99.5. The rows
  // limited to 99.4 and 99.5 show that the maximum distance is inclusive.
  auto& box = Object("Box", {0, 0, 100});
  box.AddComponent<engine::BoxCollider>();
  Object("Sphere", {20, 0, 10}).AddComponent<engine::SphereCollider>().radius = 2;
  // 8 x 2 x 2 units once scaled, turned a quarter about z: 2 wide along x.
  auto& slab = Object("Slab", {-3, 30, 0}, {0, 0, 90}, {2, 1, 1});
  // After the turn the slab reaches from x = -4 to x = -2, so a ray from x = -50 travels 46 units.
  // The row with direction {4, 0, 0} expects 46 too: distance is in world units, not in multiples
  // of the direction's length.
  slab.AddComponent<engine::BoxCollider>().size = {4, 2, 2};
  auto& ignored = Object("Ignored", {0, -30, 10});
  // A raycast given no layers skips layer 2, although the box lies straight ahead of the ray in
  // that row.
  ignored.setLayer(2);
  ignored.AddComponent<engine::BoxCollider>();
  auto& off = Object("Off", {0, 60, 10});
  off.AddComponent<engine::BoxCollider>();
  off.SetActive(false);

  for (const Case& c : cases) {
    auto hit = Physics::Raycast(h.scene(), c.ray, c.maxDistance);
    if (c.hit == nullptr) {
      EXPECT_FALSE(hit) << c.name;
      continue;
    }
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit->transform()->name(), c.hit) << c.name;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
  }
  // The ray enters and leaves the sphere, yet a collider is listed once.
  EXPECT_EQ(Physics::RaycastAll(h.scene(), {{20, 0, 0}, {0, 0, 1}}, 1000).size(), 1u);
  EXPECT_EQ(Physics::RaycastAll(h.scene(), {{0, 0, 0}, {0, 0, 1}}, 1000).size(), 1u);
  EXPECT_EQ(Physics::OverlapPoint(h.scene(), {0.4f, 0, 100.4f}).size(), 1u);
}

TEST_F(PhysicsTest, TwoDimensionalQueries) {
  Object("Box", {0, 0, 5}).AddComponent<engine::BoxCollider2D>().size = {2, 2};
  // The two objects lie at z = 5 and z = -3; the 2D queries find both, as depth plays no part in
  // them.
  auto& circle = Object("Circle", {10, 0, -3}, {}, {2, 2, 1});
  // The circle spans x = 8 to x = 12, so the ray from x = 20 going left meets it after 8 units.
  circle.AddComponent<engine::CircleCollider2D>().radius = 1;  // 2 units once scaled
  struct Case {
    const char* name;
    Vec2 origin, direction;
    const char* hit;
    float distance;
  } cases[] = {
      {"point in the box", {0.5f, -0.5f}, {0, 0}, "Box", 0},
      {"point beside it", {1.5f, 0}, {0, 0}, nullptr, 0},
      {"point in the scaled circle", {11.5f, 0}, {0, 0}, "Circle", 0},
      {"ray to the circle", {0, 0}, {1, 0}, "Box", 0},  // starts inside the box
      {"ray from the right", {20, 0}, {-1, 0}, "Circle", 8},
      {"ray past both", {0, 5}, {1, 0}, nullptr, 0},
  };
  for (const Case& c : cases) {
    // A zero direction turns the ray into a point test. Unlike the 3D raycast, one that starts
    // inside a shape hits it at distance 0.
    auto hit = Physics2D::Raycast(h.scene(), c.origin, c.direction);
    if (c.hit == nullptr) {
      EXPECT_FALSE(hit) << c.name;
      continue;
    }
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit.transform()->name(), c.hit) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
  }
  // The point {9, 1} is about 1.41 units from the circle's centre, within its scaled radius of 2.
  EXPECT_EQ(Physics2D::OverlapPoint(h.scene(), {9, 1})->gameObject().name(), "Circle");
  EXPECT_EQ(Physics2D::OverlapPoint(h.scene(), {5, 5}), nullptr);
}

}  // namespace
