/*
 * Checks that a panel with a SafeAreaMono takes the device's safe area as its rect anchors. Tests
 * set the device through Screen() and step frames; the watcher in the static SafeAreaUpdate::inst
 * notices a change and passes it on to the panels registered with it. A panel registers in its
 * first frame, gets its id there and leaves the watcher on destruction, so a watcher has to exist
 * before that frame. Because inst is static, the fixture resets it before and after a test.
 */
#include "scripting/SafeAreaUpdate.h"

#include <gtest/gtest.h>

#include "core/TimerManager.h"
#include "core/Util.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "scripting/SafeAreaMono.h"
#include "scripting/SceneHooks.h"
#include "tests/fixtures/ShellHarness.h"

namespace {

using engine::Vec2;
using Halvern::SafeAreaMono;
using Halvern::SafeAreaUpdate;

class SafeAreaTest : public testing::Test {
 protected:
  SafeAreaTest() {
    SafeAreaUpdate::ResetForTests();
    InstallSceneHooks();
    h.scene().CreateObject("GameManager").AddComponent<TimerManager>();
    canvas = &h.scene().CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    // The starting area leaves 132 of 2400 free at both ends: 132 / 2400 = 0.055 and (132 + 2136)
    // / 2400 = 0.945, the y anchors expected below.
    Screen(1080, 2400, {0, 132, 1080, 2136});
  }
  ~SafeAreaTest() override { SafeAreaUpdate::ResetForTests(); }

  // Changes the device values without running a frame; the watcher sees them in the next Step().
  // The safe rect is x, y, width, height in pixels.
  void Screen(int w, int hgt, engine::Rect safe) {
    h.engine().device().screenWidth = w;
    h.engine().device().screenHeight = hgt;
    h.engine().device().safeArea = safe;
  }
  // The rect must be there before the panel's first frame, as an object with a SafeAreaMono and no
  // rect is destroyed then. The new rect's anchors are 0.5 until an area is applied, and theId is
  // 0 until the panel has registered.
  engine::SceneObject& Panel(const char* name) {
    auto& o = h.scene().CreateObject(name, canvas);
    o.transform().rect.emplace();
    o.AddComponent<SafeAreaMono>();
    return o;
  }
  // Reads through the optional rect, so the object must have one.
  static Vec2 Min(const engine::SceneObject& o) { return o.transform().rect->anchorMin; }
  static Vec2 Max(const engine::SceneObject& o) { return o.transform().rect->anchorMax; }

  fixtures::ShellHarness h;
  engine::SceneObject* canvas;
};

TEST_F(SafeAreaTest, PanelsTakeTheSafeAreaAsAnchors) {
  Util::AddSafeAreaUpdater();
  auto& early = Panel("Early");
  h.Step();  // it starts with zero anchors; the watcher's first check follows in the frame
  EXPECT_FLOAT_EQ(Min(early).x, 0);
  EXPECT_NEAR(Min(early).y, 0.055f, 1e-6f);
  EXPECT_FLOAT_EQ(Max(early).x, 1);
  EXPECT_NEAR(Max(early).y, 0.945f, 1e-6f);
  auto& late = Panel("Late");
  h.Step();  // a panel starting later applies the last safe area at once
  EXPECT_EQ(Max(late), Max(early));

  // Rows run in order against the same panel and watcher, so each is a change from the row before.
  // In landscape the same numbers move to x: 132 / 2400 = 0.055 and 2268 / 2400 = 0.945. A
  // negative x, or a screen of size zero that would mean dividing by zero, must leave the anchors
  // as they are.
  struct Change {
    const char* name;
    int width, height;
    engine::Rect safe;
    engine::ScreenOrientation orientation;
    Vec2 min, max;
  } changes[] = {
      {"turned: same area, new orientation",
       1080,
       2400,
       {0, 132, 1080, 2136},
       engine::ScreenOrientation::PortraitUpsideDown,
       {0, 0.055f},
       {1, 0.945f}},
      {"landscape",
       2400,
       1080,
       {132, 0, 2136, 1080},
       engine::ScreenOrientation::LandscapeLeft,
       {0.055f, 0},
       {0.945f, 1}},
      {"negative: left alone",
       2400,
       1080,
       {-10, 0, 2400, 1080},
       engine::ScreenOrientation::LandscapeLeft,
       {0.01f, 0.02f},
       {0.03f, 0.04f}},
      {"no screen: left alone",
       0,
       0,
       {0, 0, 0, 0},
       engine::ScreenOrientation::LandscapeLeft,
       {0.01f, 0.02f},
       {0.03f, 0.04f}},
  };
  for (const Change& c : changes) {
    early.transform().rect->anchorMin = {0.01f, 0.02f};  // shows whether it was applied
    early.transform().rect->anchorMax = {0.03f, 0.04f};
    Screen(c.width, c.height, c.safe);
    h.engine().device().orientation = c.orientation;
    h.Step();
    EXPECT_NEAR(Min(early).x, c.min.x, 1e-6f) << c.name;
    EXPECT_NEAR(Min(early).y, c.min.y, 1e-6f) << c.name;
    EXPECT_NEAR(Max(early).x, c.max.x, 1e-6f) << c.name;
    EXPECT_NEAR(Max(early).y, c.max.y, 1e-6f) << c.name;
  }
  early.transform().rect->anchorMin = {0.5f, 0.5f};
  h.Step();  // nothing changed: nothing applied
  EXPECT_EQ(Min(early), (Vec2{0.5f, 0.5f}));

  Util::RemoveSafeAreaUpdater();
  // The full screen would give anchors 0 and 1; the 0.5 set above survives because the watcher no
  // longer runs.
  Screen(1080, 2400, {0, 0, 1080, 2400});
  h.Step();  // no more checks
  EXPECT_EQ(Min(early), (Vec2{0.5f, 0.5f}));
}

TEST_F(SafeAreaTest, IdsCountUpAndAreNotGivenAgain) {
  Util::AddSafeAreaUpdater();
  auto& a = Panel("A");
  auto& b = Panel("B");
  h.Step();
  EXPECT_EQ(a.GetComponent<SafeAreaMono>()->theId, 1u);
  EXPECT_EQ(b.GetComponent<SafeAreaMono>()->theId, 2u);
  // Destroying a panel takes it out of allSafeMono at once, without a frame.
  h.scene().DestroyImmediate(a);
  EXPECT_EQ(SafeAreaUpdate::inst->allSafeMono.size(), 1u);
  auto& c = Panel("C");
  h.Step();
  EXPECT_EQ(c.GetComponent<SafeAreaMono>()->theId, 3u);
  // An id that no panel has is ignored; b and c remain.
  SafeAreaUpdate::inst->RemoveSafeMono(99);
  EXPECT_EQ(SafeAreaUpdate::inst->allSafeMono.size(), 2u);
}

TEST_F(SafeAreaTest, PanelsKeepTheWatcherTheyRegisteredWith) {
  Util::AddSafeAreaUpdater();
  // Keeps the first watcher at hand for the checks below, as inst is about to point to the second
  // one.
  std::shared_ptr<SafeAreaUpdate> first = SafeAreaUpdate::inst;
  auto& old = Panel("Old");
  h.Step(2);
  Util::AddSafeAreaUpdater();  // a second watcher; both run
  ASSERT_NE(SafeAreaUpdate::inst, first);
  auto& young = Panel("Young");
  h.Step(2);
  EXPECT_EQ(old.GetComponent<SafeAreaMono>()->theId, 1u);
  EXPECT_EQ(young.GetComponent<SafeAreaMono>()->theId, 1u);  // the same id, another watcher
  // Both panels have id 1, so the removal has to go to the watcher the panel registered with;
  // through inst it would take out the young panel instead.
  h.scene().DestroyImmediate(old);
  EXPECT_TRUE(first->allSafeMono.empty());
  EXPECT_EQ(SafeAreaUpdate::inst->allSafeMono.size(), 1u);  // the young one stays
  // 1200 of 2400 is a top anchor of 0.5.
  Screen(1080, 2400, {0, 0, 1080, 1200});
  h.Step();  // the first watcher has nobody left to call
  EXPECT_NEAR(Max(young).y, 0.5f, 1e-6f);
}

TEST_F(SafeAreaTest, WithoutARectOrAWatcher) {
  auto& plain = h.scene().CreateObject("Plain");
  plain.AddComponent<SafeAreaMono>();
  // This reference turns null once the object is destroyed, which is what happens to a panel
  // without a rect.
  engine::Ref<engine::SceneObject> ref(plain);
  auto& orphan = Panel("Orphan");  // no watcher yet
  h.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(h.logs().Count("Cannot apply safe area - no RectTransform found on Plain"), 1);
  // Two messages but one error: the two are logged at different levels.
  EXPECT_EQ(h.logs().Messages(engine::LogType::Error).size(), 1u);
  EXPECT_EQ(h.logs().Count("no safe-area watcher"), 1);
  EXPECT_EQ(orphan.GetComponent<SafeAreaMono>()->theId, 0u);
  // A watcher added now comes too late for the orphan: registering is tried in its first frame and
  // not again.
  Util::AddSafeAreaUpdater();
  h.Step();
  EXPECT_EQ(Min(orphan), (Vec2{0.5f, 0.5f}));  // it never registered
  h.scene().DestroyImmediate(orphan);          // and leaves nothing to remove
  EXPECT_TRUE(SafeAreaUpdate::inst->allSafeMono.empty());
}

}  // namespace
