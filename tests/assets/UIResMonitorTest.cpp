/*
 * Checks when a bundle's count comes back down and its record disappears. Names loaded with
 * LoadAsset are held until a batching window in game time ends, while loaded copies and sprite
 * targets carry a UIResMonitor that gives its count back after the object is destroyed, on a delay
 * in real time. Tests load, step the harness clock, then read Count or FindRecord; a null record
 * means the bundle is gone.
 */
#include "assets/UIResMonitor.h"

#include <gtest/gtest.h>

#include "core/AppConst.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"
#include "tests/assets/BundleFixture.h"

namespace {

using assettest::BundleFixture;
using engine::AssetType;
using Norvane::AppConst;
using Norvane::UIResMonitor;

const AssetType kTexture = AssetType::Of<engine::Texture>();

class UIResMonitorTest : public BundleFixture {
 protected:
  void SetUp() override {
    WritePackage({{"p.assetpak", {"q.assetpak"}}, {"q.assetpak", {}}, {"s.assetpak", {}}});
    Start();
  }
  // Runs frames of `dt` until game time reaches `t`.
  void StepToGameTime(double t, double dt = 0.25) {
    while (h.clock().time() + 1e-9 < t) h.Step(1, dt);
  }
  engine::ui::Image& NewImage() {
    return h.scene().CreateObject("Icon").AddComponent<engine::ui::Image>();
  }
};

TEST_F(UIResMonitorTest, BatchedWindowGivesBackAtItsEnd) {
  StepToGameTime(0.25);
  const double start = h.clock().time();
  rm->LoadAsset("P", "atlas", kTexture);
  // The second load comes 9 s into the window and does not extend it: both counts are still held
  // at 9.75 s and gone by 10.25 s, one frame past the 10 s end.
  StepToGameTime(start + 9);
  rm->LoadAsset("P", "atlas", kTexture);
  EXPECT_EQ(Count("p.assetpak"), 2);
  StepToGameTime(start + 9.75);
  EXPECT_EQ(Count("p.assetpak"), 2);
  StepToGameTime(start + 10.25);
  EXPECT_EQ(rm->FindRecord("p.assetpak"), nullptr);
  EXPECT_EQ(rm->FindRecord("q.assetpak"), nullptr);
  EXPECT_FALSE(rm->curIsWaitting);

  // The next name opens the next window.
  StepToGameTime(start + 11);
  rm->LoadAsset("P", "atlas", kTexture);
  StepToGameTime(start + 20.75);
  EXPECT_EQ(Count("p.assetpak"), 1);
  StepToGameTime(start + 21.25);
  EXPECT_EQ(rm->FindRecord("p.assetpak"), nullptr);
}

TEST_F(UIResMonitorTest, PausedGameHoldsTheWindowNotTheMonitors) {
  // Game time stands still from here on, so frames are stepped directly; StepToGameTime would loop
  // forever waiting for a later time.
  h.clock().setTimeScale(0);
  rm->LoadAsset("S", "atlas", kTexture);
  engine::SceneObject* copy = rm->LoadGameObject("P", "Panel");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Count("p.assetpak"), 1);
  h.scene().Destroy(*copy);
  h.Step(1, 0.25);
  EXPECT_EQ(UIResMonitor::WaitingCount(), 1u);
  h.Step(60, 0.25);  // 15 s of real time
  EXPECT_EQ(rm->FindRecord("p.assetpak"), nullptr);
  EXPECT_EQ(Count("s.assetpak"), 1);  // the window is still open
  EXPECT_EQ(UIResMonitor::TimerId(), 0u);
}

TEST_F(UIResMonitorTest, MonitorDelays) {
  struct Case {
    float delay;
    int copies;
  };
  // A delay of 0 releases within the one step after the destroy and leaves no timer; a delay of 10
  // queues the copies and starts one.
  for (Case c : {Case{0, 1}, Case{10, 10}}) {
    SCOPED_TRACE(c.delay);
    AppConst::UnloadAssetDelayTime = c.delay;
    std::vector<engine::SceneObject*> copies;
    for (int i = 0; i < c.copies; ++i) copies.push_back(rm->LoadGameObject("P", "Panel"));
    EXPECT_EQ(Count("p.assetpak"), c.copies);
    for (auto* copy : copies) h.scene().Destroy(*copy);
    h.Step(1, 0.25);
    if (c.delay == 0) {
      EXPECT_EQ(rm->FindRecord("p.assetpak"), nullptr);
      EXPECT_EQ(UIResMonitor::TimerId(), 0u);
      continue;
    }
    // The step above already added 0.25 s, so taking it off gives the time before the copies were
    // queued. The loop checks before it steps, so its last check falls at 9.75 s of the 10 s
    // delay.
    const double queuedAt = h.clock().RealTime() - 0.25;
    EXPECT_NE(UIResMonitor::TimerId(), 0u);
    while (h.clock().RealTime() < queuedAt + c.delay) {
      EXPECT_EQ(Count("p.assetpak"), c.copies);
      h.Step(1, 0.25);
    }
    h.Step(4, 0.25);  // one timer period and a tick
    EXPECT_EQ(rm->FindRecord("p.assetpak"), nullptr);
    EXPECT_EQ(UIResMonitor::TimerId(), 0u);
    EXPECT_EQ(UIResMonitor::WaitingCount(), 0u);
  }
}

TEST_F(UIResMonitorTest, SpriteReplacementWithinABundleNeverReachesZero) {
  // With no delay, a count that touched zero between giving back the old sprite and taking the new
  // one would unload the bundle and log it. The zero log count below rules that out.
  AppConst::UnloadAssetDelayTime = 0;
  auto& image = NewImage();
  rm->SetSprite(&image, "P", "icon");
  ASSERT_NE(image.sprite, nullptr);
  EXPECT_EQ(image.sprite->name(), "icon");
  rm->SetSprite(&image, "P", "atlas");  // a sliced picture gives its first slice
  EXPECT_EQ(image.sprite->name(), "atlas_0");
  EXPECT_EQ(Count("p.assetpak"), 1);
  EXPECT_EQ(h.logs().Count(" has been unloaded successfully"), 0);
  EXPECT_EQ(image.gameObject().GetComponents<UIResMonitor>().size(), 1u);

  // A copy's monitor is reused by a sprite on the copy's root.
  engine::SceneObject* copy = rm->LoadGameObject("S", "Panel");
  ASSERT_NE(copy, nullptr);
  auto& renderer = copy->AddComponent<engine::ui::SpriteRenderer>();
  // The copy's monitor held s.assetpak until now. Pointing it at p.assetpak gives s back, and p's
  // count becomes 2: one for the image above and one for this renderer.
  rm->SetSprite(&renderer, "P", "icon");
  EXPECT_EQ(rm->FindRecord("s.assetpak"), nullptr);
  EXPECT_EQ(copy->GetComponent<UIResMonitor>()->assetBundleName, "p.assetpak");
  EXPECT_EQ(Count("p.assetpak"), 2);
}

TEST_F(UIResMonitorTest, SetMuiltSpriteIndexTable) {
  AppConst::UnloadAssetDelayTime = 0;
  struct Case {
    int index;
    const char* sprite;  // null: refused
  };
  const Case cases[] = {{0, "atlas_0"}, {2, "atlas_2"}, {3, nullptr}, {-1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    auto& image = NewImage();
    h.logs().Clear();
    rm->SetMuiltSprite(&image, "P", "atlas", c.index);
    if (c.sprite) {
      ASSERT_NE(image.sprite, nullptr);
      EXPECT_EQ(image.sprite->name(), c.sprite);
      EXPECT_EQ(Count("p.assetpak"), 1);
      h.scene().Destroy(image.gameObject());
      h.Step();
    } else {
      EXPECT_EQ(image.sprite, nullptr);
      EXPECT_EQ(h.logs().Count("assetname not exist:abname:p.assetpak-assetname:atlas-index" +
                               std::to_string(c.index)),
                1);
    }
    // Holds for both branches: a refused index must leave no count on the bundle or on its
    // dependency either.
    EXPECT_EQ(rm->FindRecord("p.assetpak"), nullptr);
    EXPECT_EQ(rm->FindRecord("q.assetpak"), nullptr);
  }
}

TEST_F(UIResMonitorTest, SpriteTargetsAreCheckedFirst) {
  auto& object = h.scene().CreateObject("NotAPicture");
  // A live component of the wrong kind. It and the null target are refused before any load, so no
  // record for the bundle appears.
  auto& monitor = object.AddComponent<UIResMonitor>();
  rm->SetSprite(&monitor, "P", "icon");
  rm->SetSprite(nullptr, "P", "icon");
  EXPECT_EQ(h.logs().Count("SetSprite error: the target is not a live image or sprite renderer"),
            2);
  EXPECT_EQ(rm->FindRecord("p.assetpak"), nullptr);

  auto& image = NewImage();
  rm->SetSprite(&image, "P", "missing");
  EXPECT_EQ(h.logs().Count("assetname not exist:abname:p.assetpak-assetname:missing"), 1);
  EXPECT_EQ(rm->FindRecord("p.assetpak"), nullptr);
  EXPECT_EQ(image.gameObject().GetComponent<UIResMonitor>(), nullptr);
}

}  // namespace
