#include "engine/core/Input.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/KeyCode.h"

namespace {

using engine::Input;
using engine::TouchAction;
using engine::TouchPhase;
using engine::Vec2;

struct Inject {
  int finger;
  TouchAction action;
  Vec2 position;
};

struct Seen {
  int finger;
  TouchPhase phase;
  Vec2 position;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> Touches(const Input& input) {
  std::vector<Seen> out;
  for (const auto& t : input.touches()) out.push_back({t.fingerId, t.phase, t.position});
  return out;
}

TEST(InputTest, EachFingerChangesPhaseOncePerFrameAndTheMouseFollowsTouchZero) {
  using enum TouchAction;
  using P = TouchPhase;
  struct Frame {
    std::vector<Inject> inject;
    std::vector<Seen> touches;
    Vec2 mouse;
    bool mouseDown;
  } frames[] = {
      {{{0, Down, {10, 20}}, {0, Move, {11, 21}}, {0, Up, {12, 22}}},
       {{0, P::Began, {10, 20}}},
       {10, 20},
       true},
      {{}, {{0, P::Ended, {12, 22}}}, {12, 22}, false},  // the tap's move and lift waited
      {{{1, Down, {50, 50}}}, {{1, P::Began, {50, 50}}}, {50, 50}, true},
      {{{2, Down, {90, 90}}, {1, Move, {60, 50}}, {1, Move, {70, 50}}},
       {{1, P::Moved, {70, 50}}, {2, P::Began, {90, 90}}},
       {70, 50},
       true},
      {{{1, Up, {70, 50}}},
       {{1, P::Ended, {70, 50}}, {2, P::Stationary, {90, 90}}},
       {70, 50},
       false},
      {{}, {{2, P::Stationary, {90, 90}}}, {90, 90}, true},  // finger 2 is touch 0 now
      {{{2, Cancel, {90, 90}}, {7, Move, {1, 1}}}, {{2, P::Canceled, {90, 90}}}, {90, 90}, false},
      {{{12, Down, {1, 1}}}, {}, {90, 90}, false},  // no such finger
  };
  Input input;
  int index = 0;
  for (const Frame& f : frames) {
    for (const Inject& i : f.inject) input.InjectTouch(i.finger, i.action, i.position);
    input.TakeSnapshot();
    EXPECT_EQ(Touches(input), f.touches) << "frame " << index;
    EXPECT_EQ(input.pointerPosition(), f.mouse) << "frame " << index;
    EXPECT_EQ(input.pointerDown(), f.mouseDown) << "frame " << index;
    ++index;
  }
  EXPECT_EQ(input.FindTouch(2), nullptr);
}

TEST(InputTest, MovementIsSummedAndTheQueueIsBounded) {
  Input input;
  input.InjectTouch(3, TouchAction::Down, {0, 0});
  input.TakeSnapshot();
  input.InjectTouch(3, TouchAction::Move, {5, 0});
  input.InjectTouch(3, TouchAction::Move, {5, 7});
  input.TakeSnapshot();
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vec2{5, 7}));
  input.TakeSnapshot();
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vec2{0, 0}));

  for (size_t i = 0; i < Input::kMaxQueuedEvents + 5; ++i)
    input.InjectKey(engine::ToInt(engine::KeyCode::A), i % 2 == 0);
  EXPECT_EQ(input.droppedEvents(), 5u);
}

TEST(InputTest, KeysByName) {
  struct Case {
    const char* name;
    std::optional<int> code;
  } cases[] = {{"a", 'a'},         {"W", 'w'},           {"7", '7'},
               {"space", 32},      {"Escape", 27},       {"left", 276},
               {"", std::nullopt}, {"ab", std::nullopt}, {"?", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(engine::KeyCodeFromName(c.name), c.code) << c.name;
}

}  // namespace
