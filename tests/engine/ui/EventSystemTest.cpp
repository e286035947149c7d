/*
 * Checks how pointer input finds its target in the interface and turns into presses, clicks and
 * drags. The fixture lays out two overlapping images under one canvas; tests either ask the event
 * system directly what lies at a point, or feed it down, move and up calls and compare what small
 * recording components took. One test goes through the engine's input and frame step instead.
 * Coordinates are screen pixels with y growing upwards from the lower left corner.
 */
#include "engine/ui/EventSystem.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::EventSystem;
using engine::ui::Image;
using uitest::Placed;

// Records every pointer event it takes.
class Recorder : public engine::Component,
                 public engine::ui::PointerDownHandler,
                 public engine::ui::PointerUpHandler,
                 public engine::ui::BeginDragHandler,
                 public engine::ui::DragHandler,
                 public engine::ui::EndDragHandler {
 public:
  std::vector<std::string> events;
  void OnPointerDown(const engine::ui::PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(const engine::ui::PointerEventData&) override { events.push_back("up"); }
  void OnBeginDrag(const engine::ui::PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(const engine::ui::PointerEventData& e) override {
    // Only the whole pixels of the horizontal movement are kept, so the expected strings stay
    // simple.
    events.push_back("drag " + std::to_string(static_cast<int>(e.delta.x)));
  }
  void OnEndDrag(const engine::ui::PointerEventData&) override { events.push_back("end"); }
};

// Records whether each click it takes ends a drag.
class ClickDragRecorder : public engine::Component,
                          public engine::ui::PointerClickHandler,
                          public engine::ui::DragHandler {
 public:
  std::vector<bool> clicks;
  void OnPointerClick(const engine::ui::PointerEventData& e) override {
    clicks.push_back(e.dragging);
  }
  // Nothing to record, but implementing the handler makes the object one that takes drags.
  void OnDrag(const engine::ui::PointerEventData&) override {}
};

class EventSystemTest : public testing::Test {
 protected:
  uitest::UiScene ui;
  EventSystem& events = ui.scene().CreateObject("EventSystem").AddComponent<EventSystem>();

  // Two overlapping images: Back covers x 100..300, Front x 200..400, both y 100..200.
  SceneObject& back = Picture("Back", {100, 100}, {300, 200});
  // Created after Back, so it is the later sibling and wins where the two overlap, x 200..300.
  SceneObject& front = Picture("Front", {200, 100}, {400, 200});

  // Both anchors sit on the parent's lower left corner, so min and max are plain offsets from it.
  // Under the canvas they equal screen pixels; under another parent they are relative to that
  // parent.
  SceneObject& Picture(const char* name, Vec2 min, Vec2 max, SceneObject* parent = nullptr) {
    SceneObject& o = ui.Element(name, parent, Placed({0, 0}, {0, 0}, min, max));
    o.AddComponent<Image>();
    return o;
  }
  // Turns a miss into an empty string, so hits and misses compare the same way.
  std::string HitAt(Vec2 p) {
    SceneObject* o = events.Raycast(p).get();
    return o ? o->name() : "";
  }
};

TEST_F(EventSystemTest, TopmostTargetFollowsSiblingOrderAndSkipsHiddenOnes) {
  EXPECT_EQ(HitAt({250, 150}), "Front");
  EXPECT_EQ(HitAt({150, 150}), "Back");
  EXPECT_EQ(HitAt({50, 150}), "");

  front.SetAsFirstSibling();
  EXPECT_EQ(HitAt({250, 150}), "Back");
  front.SetAsLastSibling();

  front.SetActive(false);
  EXPECT_EQ(HitAt({250, 150}), "Back");
  front.SetActive(true);

  front.GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(HitAt({250, 150}), "Back");
  front.GetComponent<Image>()->raycastTarget = true;

  // A child is drawn over its parent; an inactive parent hides its children.
  SceneObject& child = Picture("Child", {0, 0}, {50, 50}, &back);
  EXPECT_EQ(HitAt({120, 120}), "Child");
  // The point 120,120 also lies in Back, but Back is switched off with its child and Front starts
  // at x 200, so nothing is left to hit.
  back.SetActive(false);
  EXPECT_EQ(HitAt({120, 120}), "");
  back.SetActive(true);
  (void)child;

  // A canvas sorted higher is over one sorted lower, whatever the scene order.
  auto& top = ui.scene().CreateObject("Top");
  // Top is the later object in the scene and its image covers the whole screen, so scene order
  // alone would let it win; the order of -1 puts it below the first canvas.
  top.AddComponent<engine::ui::Canvas>().sortingOrder = -1;
  auto& over = ui.scene().CreateObject("Over", &top);
  over.transform().rect = uitest::Stretched();
  over.AddComponent<Image>();
  EXPECT_EQ(HitAt({250, 150}), "Front");
  ui.canvas->GetComponent<engine::ui::Canvas>()->SetEnabled(false);
  EXPECT_EQ(HitAt({250, 150}), "Over");
}

TEST_F(EventSystemTest, PointerOverInterface) {
  EXPECT_FALSE(events.IsPointerOverGameObject());  // no pointer yet
  events.PointerMove({250, 150});
  EXPECT_TRUE(events.IsPointerOverGameObject());
  events.PointerMove({500, 500});
  EXPECT_FALSE(events.IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ClickGoesToButtonAboveHitImageOnlyWhenReleasedOnIt) {
  // The button has no image of its own. Its child Label covers the same area, x 500..600 and y
  // 0..50, and takes the hit, so the click has to travel up to the parent.
  SceneObject& okBtn = ui.Element("OkBtn", nullptr, Placed({0, 0}, {0, 0}, {500, 0}, {600, 50}));
  int clicks = 0;
  okBtn.AddComponent<Button>().onClick().AddListener([&] { ++clicks; });
  Picture("Label", {0, 0}, {100, 50}, &okBtn);

  events.PointerDown({550, 25});
  events.PointerUp({551, 26});
  EXPECT_EQ(clicks, 1);

  events.PointerDown({550, 25});
  events.PointerUp({250, 150});  // released elsewhere
  EXPECT_EQ(clicks, 1);

  events.PointerDown({250, 150});
  events.PointerUp({550, 25});  // pressed elsewhere
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, DragBeginsPastThresholdAndEndsOnRelease) {
  Recorder& r = front.AddComponent<Recorder>();
  events.PointerDown({250, 150});
  events.PointerMove({255, 150});  // within the threshold
  // Now 15 from the press, which starts the drag. The reported delta is 10, counted from the
  // previous move at 255 and not from the press at 250.
  events.PointerMove({265, 150});
  events.PointerMove({270, 150});
  events.PointerUp({270, 150});
  // The release is reported before the end of the drag, and the move inside the threshold leaves
  // no entry.
  EXPECT_EQ(r.events,
            (std::vector<std::string>{"down", "begin", "drag 10", "drag 5", "up", "end"}));
}

TEST_F(EventSystemTest, AClickOnTheObjectThatWasDraggedSaysItEndsADrag) {
  auto& r = front.AddComponent<ClickDragRecorder>();
  events.PointerDown({250, 150});
  events.PointerUp({252, 150});  // within the threshold: a plain click
  events.PointerDown({250, 150});
  // Moves 30 pixels, enough for a drag, yet stays inside Front (x 200..400), so the release still
  // counts as a click.
  events.PointerMove({280, 150});
  events.PointerUp({280, 150});
  EXPECT_EQ(r.clicks, (std::vector<bool>{false, true}));
}

TEST_F(EventSystemTest, InputSnapshotDrivesEventsEachFrame) {
  // The bar spans x 0..800, so the slider value is x / 800: 200 gives 0.25 and 600 gives 0.75.
  SceneObject& bar = ui.Element("Bar", nullptr, Placed({0, 0}, {0, 0}, {0, 300}, {800, 320}));
  bar.AddComponent<Image>();
  auto& slider = bar.AddComponent<engine::ui::Slider>();
  auto& input = ui.engine().input();
  input.InjectPointer({200, 310}, true);
  ui.Step();
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  EXPECT_TRUE(events.pointerHeld());
  input.InjectPointer({600, 310}, true);
  ui.Step();
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
  input.InjectPointer({600, 310}, false);
  ui.Step();
  EXPECT_FALSE(events.pointerHeld());
  // Releasing does not take the pointer away: it still rests at 600,310 over the bar.
  EXPECT_TRUE(events.IsPointerOverGameObject());
}

TEST_F(EventSystemTest, TargetDestroyedWhilePressedIsNotTouched) {
  Recorder& r = front.AddComponent<Recorder>();
  events.PointerDown({250, 150});
  EXPECT_EQ(r.events, (std::vector<std::string>{"down"}));
  // From here on r and front refer to a destroyed object and must not be used; the checks below go
  // through the event system alone.
  ui.scene().Destroy(front);
  ui.Step();
  events.PointerMove({300, 150});
  events.PointerUp({300, 150});
  EXPECT_EQ(HitAt({250, 150}), "Back");
}

}  // namespace
