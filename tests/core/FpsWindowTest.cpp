#include "core/FpsWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

constexpr double kTick = 1.0 / 256;  // exact in binary, like every time below

class FpsWindowTest : public ::testing::Test {
 protected:
  FpsWindow& Overlay(bool withLabel) {
    engine::SceneObject& object = h.scene().CreateObject("FpsShow");
    if (withLabel) label = &object.AddComponent<engine::ui::Text>();
    FpsWindow& overlay = object.AddComponent<FpsWindow>();
    overlay.fpsLab = label;
    return overlay;
  }
  // `frames` frames, the first at the window's start, the last `span` seconds later.
  void Measure(int frames, double span) {
    h.Step(1, kTick);
    h.Step(frames - 2, kTick);
    h.Step(1, span - (frames - 2) * kTick);
  }
  std::vector<std::string> Drawn() {
    std::vector<std::string> texts;
    for (auto& label : h.engine().gui().RunPass()) texts.push_back(label.text);
    return texts;
  }

  fixtures::FrameHarness h;
  engine::ui::Text* label = nullptr;
};

TEST_F(FpsWindowTest, LabelShowsTheRateOfTheLastWindowRoundedHalfToEven) {
  struct Row {
    int frames;
    double span;
    std::string text;
  };
  const std::vector<Row> rows = {
      {117, 2.0, "Fps:58"},  // 58.5
      {119, 2.0, "Fps:60"},  // 59.5
      {31, 1.0, "Fps:31"},
      {61, 2.0, "Fps:30"},  // 30.5
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Overlay(true);
    Measure(row.frames, row.span);
    EXPECT_EQ(label->text, row.text);
    EXPECT_TRUE(Drawn().empty());  // with a label nothing is drawn
    h.scene().Destroy(label->gameObject());
    h.Step(1, 0);
  }
}

TEST_F(FpsWindowTest, WindowsAreRealTimeAndEndOnlyPastTheInterval) {
  FpsWindow& overlay = Overlay(true);
  h.clock().setTimeScale(0);  // paused game time does not stop the count
  h.Step(1, kTick);           // the first frame opens the window
  h.Step(64, 0.5 / 64);       // exactly half a second on: still open
  EXPECT_EQ(label->text, "");
  EXPECT_EQ(overlay.frames, 65);
  h.Step(1, kTick);
  EXPECT_EQ(label->text, "Fps:131");  // 66 frames in 0.50390625 s
  EXPECT_FLOAT_EQ(overlay.fps, 66 / 0.50390625f);
  EXPECT_EQ(overlay.frames, 0);
  EXPECT_FLOAT_EQ(overlay.lastInterval, static_cast<float>(h.clock().RealTime()));
}

TEST_F(FpsWindowTest, WithoutALabelTheUnroundedRateIsDrawnInEveryPass) {
  FpsWindow& overlay = Overlay(false);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"Fps:0"}));
  Measure(117, 2.0);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"Fps:58.5"}));
  EXPECT_EQ(h.engine().gui().lastPass().front().rect, (engine::Rect{0, 0, 100, 100}));
  overlay.SetEnabled(false);  // a disabled overlay draws nothing
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
