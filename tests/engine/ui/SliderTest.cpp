/*
 * Checks how a slider keeps its value within its limits, when it tells its listeners, and how a
 * pointer position becomes a value. A table of cases covers the clamping, and two separate tests
 * cover listeners and pointer on the default range of 0 to 1.
 */
#include "engine/ui/Slider.h"

#include <limits>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::ui::Slider;

struct ClampCase {
  const char* name;
  float min, max, set;
  float expected;
  float normalized;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class SliderClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(SliderClamp, KeepsValueInRange) {
  const ClampCase& c = GetParam();
  uitest::UiScene ui;
  Slider& s = ui.Element("Bar", nullptr, uitest::Stretched()).AddComponent<Slider>();
  // The default range is 0 to 1, so for 10..20 the maximum goes first to stay above the minimum.
  // For -10..-5 the limits cross briefly, -5 under 0, and the value set last must still come out
  // right.
  s.SetMaxValue(c.max);
  s.SetMinValue(c.min);
  s.SetValue(c.set);
  EXPECT_FLOAT_EQ(s.value(), c.expected);
  EXPECT_FLOAT_EQ(s.normalizedValue(), c.normalized);
}

// EmptyRange expects a normalized 0, where dividing by the range would be 0 / 0. NaN compares
// false with every limit, so it needs its own handling to end at the minimum.
INSTANTIATE_TEST_SUITE_P(
    Table, SliderClamp,
    testing::Values(ClampCase{"Inside", 0, 1, 0.25f, 0.25f, 0.25f},
                    ClampCase{"Below", 0, 1, -3, 0, 0}, ClampCase{"Above", 0, 1, 1.5f, 1, 1},
                    ClampCase{"OtherRange", 10, 20, 15, 15, 0.5f},
                    ClampCase{"OtherRangeBelow", 10, 20, 0, 10, 0},
                    ClampCase{"NegativeRange", -10, -5, 0, -5, 1},
                    ClampCase{"EmptyRange", 3, 3, 7, 3, 0},
                    ClampCase{"NotANumber", 0, 1, std::numeric_limits<float>::quiet_NaN(), 0, 0}),
    [](const testing::TestParamInfo<ClampCase>& info) { return info.param.name; });

TEST(SliderTest, ListenersHearOnlyRealChanges) {
  uitest::UiScene ui;
  Slider& s = ui.Element("Bar", nullptr, uitest::Stretched()).AddComponent<Slider>();
  std::vector<float> heard;
  s.onValueChanged().AddListener([&](float v) { heard.push_back(v); });
  s.SetValue(0.5f);
  s.SetValue(0.5f);     // no change
  s.SetValue(7);        // clamped to 1
  s.SetValue(2);        // still 1
  s.SetMaxValue(0.8f);  // pulls the value in
  s.SetValueWithoutNotify(0.1f);
  EXPECT_EQ(heard, (std::vector<float>{0.5f, 1, 0.8f}));
  EXPECT_FLOAT_EQ(s.value(), 0.1f);
}

TEST(SliderTest, PointerSetsValueAcrossItsRect) {
  uitest::UiScene ui;
  auto& bar = ui.Element("Bar", nullptr, uitest::Placed({0, 0}, {0, 0}, {100, 0}, {300, 20}));
  Slider& s = bar.AddComponent<Slider>();
  // The first point is the one that counts: (150 - 100) / (300 - 100) = 0.25.
  s.OnPointerDown({{150, 10}, {150, 10}, {0, 0}});
  EXPECT_FLOAT_EQ(s.value(), 0.25f);
  s.OnDrag({{1000, 10}, {150, 10}, {850, 0}});
  EXPECT_FLOAT_EQ(s.value(), 1);
  s.interactable = false;
  // At x = 100 an interactable slider would drop to 0, so the unchanged 1 shows that the drag was
  // ignored.
  s.OnDrag({{100, 10}, {150, 10}, {-900, 0}});
  EXPECT_FLOAT_EQ(s.value(), 1);
}

}  // namespace
