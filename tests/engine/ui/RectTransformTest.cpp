/*
 * Checks how anchors, offsets, pivots and scales become a rectangle on an 800 x 600 screen, and
 * how moving or reparenting an element changes its placement. A table of layouts covers the plain
 * calculation, each row building its own scene. The separate tests cover the canvas itself, local
 * positions and two reparenting sequences. Anchors are fractions of the parent's rectangle,
 * offsets are added to them in the parent's units, and scale is applied about the pivot.
 */
#include "engine/ui/RectTransform.h"

#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::Rect;
using engine::RectPlacement;
using engine::Vec2;
using engine::Vec3;
using engine::ui::RectTransform;
using uitest::Placed;

// The assertion guards the dereferences below, but it returns from this helper only; the calling
// test goes on.
void ExpectRect(const std::optional<Rect>& got, Rect want) {
  ASSERT_TRUE(got.has_value());
  EXPECT_FLOAT_EQ(got->x, want.x);
  EXPECT_FLOAT_EQ(got->y, want.y);
  EXPECT_FLOAT_EQ(got->width, want.width);
  EXPECT_FLOAT_EQ(got->height, want.height);
}

struct LayoutCase {
  const char* name;
  // When empty, the element goes straight under the canvas and parentScale is not used.
  std::optional<RectPlacement> parent;  // between the canvas and the element
  Vec3 parentScale;
  RectPlacement element;
  Vec3 elementScale;
  Rect expected;  // on an 800 x 600 screen
};

// Both anchors meet at the parent's centre, so the offsets give the size, 100 x 50. Under the
// canvas the centre is 400,300 and the rectangle starts at 350,275.
const RectPlacement kCentered = Placed({0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -25}, {50, 25});

// GoogleTest finds this by its name and prints the case name when a row fails, instead of the raw
// bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RectLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayout, PlacesElementOnScreen) {
  const LayoutCase& c = GetParam();
  uitest::UiScene ui;
  engine::SceneObject* parent = ui.canvas;
  if (c.parent) {
    parent = &ui.Element("Parent", nullptr, *c.parent);
    parent->transform().localScale = c.parentScale;
  }
  engine::SceneObject& e = ui.Element("Element", parent, c.element);
  e.transform().localScale = c.elementScale;
  ExpectRect(RectTransform::ScreenRect(e, ui.engine().device()), c.expected);
}

const Vec3 kOne{1, 1, 1};

// Worked rows: StretchedWithMargins runs from 10,20 to 800-30, 600-40, which is 760 x 540.
// HalvedAboutUpperRightPivot keeps the corner 450,325 fixed, so half of 100 x 50 starts at
// 400,300. InsideScaledParent has a 400 x 300 parent doubled about its lower left corner; the
// element's 390..400 by 290..300 becomes 780..800 by 580..600. The name of each row becomes part
// of the test name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayout,
    testing::Values(
        LayoutCase{"Stretched", {}, kOne, uitest::Stretched(), kOne, {0, 0, 800, 600}},
        LayoutCase{"StretchedWithMargins",
                   {},
                   kOne,
                   Placed({0, 0}, {1, 1}, {10, 20}, {-30, -40}),
                   kOne,
                   {10, 20, 760, 540}},
        LayoutCase{"CenteredPoint", {}, kOne, kCentered, kOne, {350, 275, 100, 50}},
        LayoutCase{"CornerAnchor",
                   {},
                   kOne,
                   Placed({1, 0}, {1, 0}, {-100, 0}, {0, 40}),
                   kOne,
                   {700, 0, 100, 40}},
        LayoutCase{"ScaledAboutCentre", {}, kOne, kCentered, {2, 2, 1}, {300, 250, 200, 100}},
        LayoutCase{"ScaledAboutLowerLeftPivot",
                   {},
                   kOne,
                   Placed({0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -25}, {50, 25}, {0, 0}),
                   {2, 2, 1},
                   {350, 275, 200, 100}},
        LayoutCase{"HalvedAboutUpperRightPivot",
                   {},
                   kOne,
                   Placed({0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -25}, {50, 25}, {1, 1}),
                   {0.5f, 0.5f, 1},
                   {400, 300, 50, 25}},
        LayoutCase{"MirroredKeepsArea", {}, kOne, kCentered, {-1, 1, 1}, {350, 275, 100, 50}},
        LayoutCase{"InsideQuarterParent",
                   Placed({0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
                   kOne,
                   Placed({1, 1}, {1, 1}, {-10, -10}, {0, 0}),
                   kOne,
                   {390, 290, 10, 10}},
        LayoutCase{"InsideScaledParent",
                   Placed({0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}),
                   {2, 2, 1},
                   Placed({1, 1}, {1, 1}, {-10, -10}, {0, 0}),
                   kOne,
                   {780, 580, 20, 20}},
        LayoutCase{"InsideOffsetParent",
                   Placed({0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -100}, {100, 100}),
                   kOne,
                   Placed({0, 0}, {1, 0.5f}, {5, 5}, {-5, 0}),
                   kOne,
                   {305, 205, 190, 95}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(RectTransformTest, CanvasCoversScreenWhateverItsPlacement) {
  uitest::UiScene ui;
  // Neither this small placement nor the scale below may show in the result: the canvas fills the
  // screen regardless.
  ui.canvas->transform().rect = Placed({0, 0}, {0, 0}, {5, 5}, {10, 10});
  ui.canvas->transform().localScale = {3, 3, 3};
  ExpectRect(RectTransform::ScreenRect(*ui.canvas, ui.engine().device()), {0, 0, 800, 600});
  auto& plain = ui.scene().CreateObject("Plain");
  // An object with no rectangle placement, outside any canvas, has no screen rectangle.
  EXPECT_FALSE(RectTransform::ScreenRect(plain, ui.engine().device()).has_value());
}

TEST(RectTransformTest, LocalPositionIsPivotFromParentPivotAndMovesKeepingSize) {
  uitest::UiScene ui;
  const auto& device = ui.engine().device();
  auto& panel = ui.Element("Panel", nullptr, uitest::Stretched());
  // Covers x 250..350 and y 270..330, so its central pivot is at 300,300. The panel's pivot is at
  // 400,300, which makes the local position -100,0.
  auto& ok = ui.Element("Ok", &panel, Placed({0.5f, 0.5f}, {0.5f, 0.5f}, {-150, -30}, {-50, 30}));
  ok.transform().localPosition.z = 7;
  Vec3 at = RectTransform::LocalPosition(ok, device);
  EXPECT_FLOAT_EQ(at.x, -100);
  EXPECT_FLOAT_EQ(at.y, 0);

  Vec3 moved{0, at.y, at.z};
  RectTransform::SetLocalPosition(ok, device, moved);
  // Moving the pivot to the panel's centre shifts x by 100, from 250 to 350; y and the size stay.
  ExpectRect(RectTransform::ScreenRect(ok, device), {350, 270, 100, 60});
  Vec3 now = RectTransform::LocalPosition(ok, device);
  EXPECT_FLOAT_EQ(now.x, 0);
  EXPECT_FLOAT_EQ(now.y, 0);
  EXPECT_FLOAT_EQ(now.z, 7);
}

TEST(RectTransformTest, ReparentKeepsScreenRectAndBecomesLastChild) {
  uitest::UiScene ui;
  const auto& device = ui.engine().device();
  auto& from = ui.Element("From", nullptr, Placed({0, 0}, {0.5f, 1}, {20, 0}, {0, -100}));
  from.transform().localScale = {2, 2, 1};
  auto& to = ui.Element("To", nullptr, Placed({0.5f, 0.5f}, {1, 1}, {0, 0}, {-40, 0}, {0, 0}));
  ui.Element("Existing", &to, uitest::Stretched());
  auto& moving = ui.Element("Moving", &from,
                            Placed({0.2f, 0.2f}, {0.4f, 0.5f}, {3, 4}, {-5, 6}, {0.25f, 0.75f}));
  moving.transform().localScale = {0.5f, 1, 1};
  // Has to be taken before SetParent, which rewrites the placement and scale this is computed
  // from.
  Rect before = *RectTransform::ScreenRect(moving, device);

  RectTransform::SetParent(moving, &to, device);
  EXPECT_EQ(moving.parent(), &to);
  // Index 0 is Existing, so the moved element comes last.
  EXPECT_EQ(moving.GetSiblingIndex(), 1);
  ExpectRect(RectTransform::ScreenRect(moving, device), before);
  EXPECT_FLOAT_EQ(moving.transform().localScale.x, 1);  // world scale 0.5 * 2 kept
  // To is unscaled, so the element itself must now carry the old parent's factor: 1 * 2.
  EXPECT_FLOAT_EQ(moving.transform().localScale.y, 2);
}

TEST(RectTransformTest, PanelPlacedUnderRootCoversIt) {
  // The sequence that places a native panel: last child keeping placement, unit scale,
  // stretched anchors, zero offsets.
  uitest::UiScene ui;
  const auto& device = ui.engine().device();
  auto& root = ui.Element("UIRoot", nullptr, Placed({0, 0}, {1, 1}, {0, 100}, {0, 0}));
  ui.Element("Earlier", &root, uitest::Stretched());
  auto& panel = ui.scene().CreateObject("Panel");
  panel.transform().rect = Placed({0.5f, 0.5f}, {0.5f, 0.5f}, {-10, -10}, {10, 10});
  panel.transform().localScale = {3, 3, 3};

  RectTransform::SetParent(panel, &root, device);
  // Scale, anchors and offsets are set only after SetParent, because reparenting can change them
  // to keep the element where it was on the screen.
  panel.transform().localScale = {1, 1, 1};
  panel.transform().rect->anchorMin = {0, 0};
  panel.transform().rect->anchorMax = {1, 1};
  panel.transform().rect->offsetMin = {0, 0};
  panel.transform().rect->offsetMax = {0, 0};

  EXPECT_EQ(panel.GetSiblingIndex(), 1);
  // The root leaves out the lowest 100 pixels, so the panel covers y 100..600, a height of 500.
  // With anchors stretched and offsets zero, nothing remains of its former 20 x 20 size.
  ExpectRect(RectTransform::ScreenRect(panel, device), {0, 100, 800, 500});
}

}  // namespace
