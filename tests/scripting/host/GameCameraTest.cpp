#include "scripting/GameCamera.h"

#include <optional>

#include <gtest/gtest.h>

#include "core/AppConst.h"
#include "core/TimerManager.h"
#include "engine/scene/Scene.h"
#include "scripting/CameraAddToMain.h"
#include "tests/fixtures/ShellHarness.h"

namespace {

using engine::Camera;

class GameCameraTest : public testing::Test {
 protected:
  GameCameraTest() { h.scene().CreateObject("GameManager").AddComponent<TimerManager>(); }
  void Screen(int w, int hgt) {
    h.engine().device().screenWidth = w;
    h.engine().device().screenHeight = hgt;
  }
  // A camera object whose GameCamera is set up before its creation hook, as a scene does.
  Camera& Make(bool orthographic, float value, bool widthScale, float offet = 1, bool watch = false,
               float devWidth = 720) {
    auto& o = h.scene().CreateObject("Camera");
    o.SetActive(false);
    auto& camera = o.AddComponent<Camera>();
    camera.orthographic = orthographic;
    (orthographic ? camera.orthographicSize : camera.fieldOfView) = value;
    auto& adapter = o.AddComponent<GameCamera>();
    adapter.isWidthScale = widthScale;
    adapter.offetValue = offet;
    adapter.isNeedTimerUpdate = watch;
    adapter.devWidth = devWidth;
    o.SetActive(true);
    return camera;
  }
  static float Value(const Camera& c) {
    return c.orthographic ? c.orthographicSize : c.fieldOfView;
  }
  // One frame after `ms` milliseconds: one timer tick.
  void Frame(double ms = 101) { h.Step(1, ms / 1000.0); }

  fixtures::ShellHarness h;
};

TEST_F(GameCameraTest, AdaptsOnceByTheRatioOfAspects) {
  struct Case {
    const char* name;
    int width, height;
    bool orthographic, widthScale;
    float offet, before, after;
  } cases[] = {
      {"narrow screen, orthographic", 1080, 2400, true, true, 1, 5, 6.25f},
      {"wide screen, width scale: nothing", 1536, 2048, true, true, 1, 5, 5},
      {"wide screen, height scale", 1536, 2048, true, false, 1, 5, 3.75f},
      {"narrow screen, height scale: nothing", 1080, 2400, true, false, 1, 5, 5},
      {"narrow screen, perspective", 1080, 2400, false, true, 1.2f, 60, 90},
      {"wide screen, perspective, height scale", 1536, 2048, false, false, 1, 60, 45},
      {"the design aspect: nothing", 720, 1280, true, true, 1, 5, 5},
      {"no screen: nothing", 0, 0, true, true, 1, 5, 5},
  };
  for (const Case& c : cases) {
    Screen(c.width, c.height);
    Camera& camera = Make(c.orthographic, c.before, c.widthScale, c.offet);
    EXPECT_FLOAT_EQ(Value(camera), c.after) << c.name;
    h.scene().DestroyImmediate(camera.gameObject());
  }
}

TEST_F(GameCameraTest, NothingToAdaptIsWarnedAbout) {
  Screen(1080, 2400);
  auto& bare = h.scene().CreateObject("Bare").AddComponent<GameCamera>();
  EXPECT_FALSE(bare.myc);
  Camera& zero = Make(true, 5, true, 1, true, 0);
  EXPECT_EQ(zero.orthographicSize, 5);
  EXPECT_EQ(zero.gameObject().GetComponent<GameCamera>()->timerId, 0u);
  EXPECT_EQ(h.logs().Count("no camera to adapt"), 1);
  EXPECT_EQ(h.logs().Count("the design size must be above 0"), 1);
  EXPECT_EQ(TimerManager::TimerCount(), 0u);
}

TEST_F(GameCameraTest, TheWatchAdaptsToTheFirstNewWidthOrGivesUp) {
  struct Case {
    const char* name;
    int times;                  // AppConst.GameCameraTimerTimes
    std::optional<int> change;  // the tick before which the width changes
    int ticks;
    float after;
    bool watching;
  } cases[] = {
      {"never changes: 30 ticks still watching", 30, std::nullopt, 30, 5, true},
      {"never changes: gone at the 31st", 30, std::nullopt, 31, 5, false},
      {"changes before tick 5", 30, 5, 4, 5, true},
      {"adapted at tick 5", 30, 5, 5, 6.25f, false},
      {"no ticks allowed: ends unchecked", 0, 1, 1, 5, false},
  };
  for (const Case& c : cases) {
    Norvane::AppConst::GameCameraTimerTimes = c.times;
    Screen(720, 1280);
    Camera& camera = Make(true, 5, true, 1, true);
    auto* adapter = camera.gameObject().GetComponent<GameCamera>();
    EXPECT_EQ(camera.orthographicSize, 5) << c.name;  // nothing at creation
    for (int tick = 1; tick <= c.ticks; ++tick) {
      if (c.change && tick == *c.change) Screen(1080, 2400);
      Frame();
    }
    EXPECT_FLOAT_EQ(camera.orthographicSize, c.after) << c.name;
    EXPECT_EQ(adapter->timerId != 0, c.watching) << c.name;
    EXPECT_EQ(TimerManager::TimerCount(), c.watching ? 1u : 0u) << c.name;
    h.scene().DestroyImmediate(camera.gameObject());
    EXPECT_EQ(TimerManager::TimerCount(), 0u) << c.name;  // destruction ends the watch
  }
}

TEST_F(GameCameraTest, CameraAddToMainPutsItsCameraFirstAsAnOverlay) {
  auto camera = [&](const char* name) -> Camera& {
    return h.scene().CreateObject(name).AddComponent<Camera>();
  };
  auto stacker = [&](Camera& c) -> CameraAddToMain& {
    auto& o = h.scene().CreateObject("Stacker");
    o.SetActive(false);
    auto& s = o.AddComponent<CameraAddToMain>();
    s.myc = engine::Ref<Camera>(c);
    o.SetActive(true);
    return s;
  };
  Camera& a = camera("A");
  stacker(a);
  EXPECT_EQ(h.logs().Count("no main camera"), 1);
  EXPECT_EQ(a.renderType, engine::CameraRenderType::Base);

  Camera& main = camera("Main");
  main.gameObject().setTag("MainCamera");
  Camera& old = camera("Old");
  main.cameraStack.emplace_back(old);
  Camera& b = camera("B");
  stacker(a);
  auto& second = stacker(b);
  ASSERT_EQ(main.cameraStack.size(), 3u);
  EXPECT_EQ(main.cameraStack[0].get(), &b);
  EXPECT_EQ(main.cameraStack[1].get(), &a);
  EXPECT_EQ(main.cameraStack[2].get(), &old);
  EXPECT_EQ(a.renderType, engine::CameraRenderType::Overlay);
  EXPECT_EQ(b.renderType, engine::CameraRenderType::Overlay);
  h.scene().DestroyImmediate(second.gameObject());
  ASSERT_EQ(main.cameraStack.size(), 2u);
  EXPECT_EQ(main.cameraStack[0].get(), &a);
}

}  // namespace
