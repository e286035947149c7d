#include "engine/core/InputScript.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using engine::InputScript;
using engine::InputScriptError;

TEST(InputScriptTest, EventsComeInBeforeTheirFrame) {
  fixtures::FrameHarness h;
  InputScript script = InputScript::Parse(
      "# a tap, a key, a turn\n"
      "3 touch 0 up 100 200\n"
      "2 touch 0 down 100 200   # the finger goes down\n"
      "\n"
      "4 key a down\n"
      "5 key 97 up\r\n"
      "6 screen 2400x1080\n"
      "6 safe-area 132,0,2136,1080\n"
      "6 orientation landscape-left\n");
  ASSERT_EQ(script.events().size(), 7u);
  EXPECT_EQ(script.events()[0].frame, 2u);  // by frame, file order within one
  struct Frame {
    bool touching;
    engine::TouchPhase phase;
    bool keyHeld;
  } frames[] = {
      {false, {}, false},
      {true, engine::TouchPhase::Began, false},
      {true, engine::TouchPhase::Ended, false},
      {false, {}, true},
      {false, {}, false},
  };
  int frame = 0;
  for (const Frame& f : frames) {
    ++frame;
    script.Play(h.engine(), h.clock().frameCount() + 1);
    h.Step();
    auto& input = h.engine().input();
    ASSERT_EQ(input.touchCount() > 0, f.touching) << "frame " << frame;
    if (f.touching) {
      EXPECT_EQ(input.GetTouch(0).phase, f.phase) << "frame " << frame;
    }
    EXPECT_EQ(input.GetKey('a'), f.keyHeld) << "frame " << frame;
  }
  EXPECT_FALSE(script.finished());
  script.Play(h.engine(), 6);
  EXPECT_TRUE(script.finished());
  const auto& device = h.engine().device();
  EXPECT_EQ(device.screenWidth, 2400);
  EXPECT_EQ(device.screenHeight, 1080);
  EXPECT_EQ(device.safeArea, (engine::Rect{132, 0, 2136, 1080}));
  EXPECT_EQ(device.orientation, engine::ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(script.Play(h.engine(), 100), 0u);
}

TEST(InputScriptTest, BadLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"0 key a down", "line 1: \"0\" is not a frame number"},
      {"# fine\nx touch 0 down 1 1", "line 2: \"x\" is not a frame number"},
      {"1", "line 1: an event is missing"},
      {"1 touch 10 down 1 1", "is not a finger from 0 to 9"},
      {"1 touch 0 press 1 1", "\"press\" is not down, move, up or cancel"},
      {"1 touch 0 down 1", "expected \"FRAME touch FINGER"},
      {"1 touch 0 down nan 1", "two numbers within a million"},
      {"1 touch 0 down 1e9 1", "two numbers within a million"},
      {"1 key hyper down", "\"hyper\" is not a key"},
      {"1 key a pressed", "\"pressed\" is not down or up"},
      {"1 screen 10x", "is not a screen size"},
      {"1 screen 100000x10", "is not a screen size"},
      {"1 safe-area 1,2,3", "is not a rectangle"},
      {"1 safe-area 0,0,-5,5", "is not a rectangle"},
      {"1 orientation sideways", "\"sideways\" is not an orientation"},
      {"1 jump", "\"jump\" is not touch, key, screen, safe-area or orientation"},
      {"99999999999 key a up", "is not a frame number"},
  };
  for (const Case& c : cases) {
    try {
      InputScript::Parse(c.text);
      ADD_FAILURE() << c.text;
    } catch (const InputScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  std::string many;
  for (size_t i = 0; i <= InputScript::kMaxEvents; ++i) many += "1 key a down\n";
  EXPECT_THROW(InputScript::Parse(many), InputScriptError);
  EXPECT_THROW(InputScript::Load("/no/such/input/script"), InputScriptError);
}

}  // namespace
