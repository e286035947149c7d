/*
 * Checks when asynchronous bundle opens and asset loads hand over their result. A request stays
 * unfinished until a later step, unless CompleteNow forces it; a failed open also completes, with
 * no bundle and an error text. The fixture writes a small bundle behind one extra byte, so tests
 * open it at offset 1 and use offset 0 to provoke a failure. Opener waits on a request from inside
 * a routine, to show in which frame the waiting code resumes.
 */
#include "engine/bundle/AssetBundleCreateRequest.h"

#include <gtest/gtest.h>

#include "engine/asset/Texture.h"
#include "engine/bundle/AssetBundleRequest.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/bundle/BundleFiles.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using engine::AssetBundle;
using engine::AssetType;
using json = nlohmann::json;
using namespace bundletest;

class AssetBundleCreateRequestTest : public ::testing::Test {
 protected:
  AssetBundleCreateRequestTest() {
    file_ = WriteFile(
        dir_.path() / "a.assetpak",
        "\x01" + BundleBytes(json::array(
                     {{{"name", "atlas"}, {"kind", "texture"}, {"width", 4}, {"height", 4}}})));
  }
  uint64_t frame() { return harness_.clock().frameCount(); }

  // Members are destroyed in reverse order, so the harness and its engine go first and the folder
  // holding the file goes last.
  TempDir dir_;
  std::filesystem::path file_;
  fixtures::FrameHarness harness_;
};

// Opens a bundle from a routine and records the frames it started and resumed in.
struct Opener : engine::Component {
  std::filesystem::path file;
  uint64_t startedAt = 0, resumedAt = 0;
  std::shared_ptr<AssetBundle> bundle;
  engine::Routine Open() {
    startedAt = engine().clock().frameCount();
    // Kept in a local that outlives the co_await, because the bundle is read from it after the
    // routine resumes.
    auto request = AssetBundle::LoadFromFileAsync(engine(), file, 1);
    // A named awaitable: GCC 12 destroys a temporary in a co_await expression twice.
    engine::WaitOperation wait{request};
    co_await wait;
    resumedAt = engine().clock().frameCount();
    bundle = request->assetBundle();
  }
  void Update() override {
    // startedAt stays 0 until the routine has run, so it also keeps the routine from starting
    // twice. The test has used up frame 1 before this component exists, which makes 2 the first
    // frame it sees.
    if (startedAt == 0 && engine().clock().frameCount() == 2) StartRoutine(Open());
  }
};

TEST_F(AssetBundleCreateRequestTest, OpenCompletesOnALaterFrame) {
  auto request = AssetBundle::LoadFromFileAsync(harness_.engine(), file_, 1);
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->assetBundle(), nullptr);
  EXPECT_EQ(request->Progress(), 0.0f);
  harness_.Step();
  ASSERT_TRUE(request->IsDone());
  ASSERT_TRUE(request->assetBundle());
  EXPECT_TRUE(request->assetBundle()->Contains("atlas"));
  EXPECT_TRUE(request->error().empty());

  // Started inside a frame's Update, a routine waiting on it resumes one frame later.
  auto& opener = harness_.scene().CreateObject("Opener").AddComponent<Opener>();
  opener.file = file_;
  // These are frames 2 to 5, which leaves room for a late resume to show up as a wrong number
  // instead of 0.
  harness_.Step(4);
  EXPECT_EQ(opener.startedAt, 2u);
  EXPECT_EQ(opener.resumedAt, 3u);
  EXPECT_TRUE(opener.bundle);
}

TEST_F(AssetBundleCreateRequestTest, CompleteNowHandsTheBundleOverAtOnce) {
  auto request = AssetBundle::LoadFromFileAsync(harness_.engine(), file_, 1);
  auto bundle = request->CompleteNow();
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(request->IsDone());
  // The pointers are equal: forcing completion fills in the request itself and does not open a
  // second bundle.
  EXPECT_EQ(request->assetBundle(), bundle);
  harness_.Step();  // the pending hand-over changes nothing
  EXPECT_EQ(request->assetBundle(), bundle);
}

TEST_F(AssetBundleCreateRequestTest, FailedOpenCompletesWithAReason) {
  auto request = AssetBundle::LoadFromFileAsync(harness_.engine(), file_, 0);  // wrong offset
  // A failure keeps the same timing as a success, so nothing is reported before the step.
  EXPECT_TRUE(request->error().empty());
  harness_.Step();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->assetBundle(), nullptr);
  EXPECT_NE(request->error().find("not a zip archive"), std::string::npos) << request->error();
  // Forced completion of a failing open gives null and does not throw.
  EXPECT_EQ(AssetBundle::LoadFromFileAsync(harness_.engine(), file_, 0)->CompleteNow(), nullptr);
}

TEST_F(AssetBundleCreateRequestTest, RequestDroppedBeforeItsFrameIsSkipped) {
  AssetBundle::LoadFromFileAsync(harness_.engine(), file_, 1).reset();
  harness_.Step(2);  // the queued hand-over finds nothing and does nothing
  // Getting here is the whole check, as there is no request left to inspect.
  SUCCEED();
}

TEST_F(AssetBundleCreateRequestTest, AssetLoadCompletesOnALaterFrame) {
  auto bundle = AssetBundle::LoadFromFile(file_, 1).bundle;
  ASSERT_TRUE(bundle);
  auto texture = AssetType::Of<engine::Texture>();

  auto request = bundle->LoadAssetAsync(harness_.engine(), "atlas", texture);
  auto missing = bundle->LoadAssetAsync(harness_.engine(), "nothing", texture);
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->asset(), nullptr);
  harness_.Step();
  // An asset name the bundle lacks still completes, with no asset, so code waiting on it is not
  // left hanging.
  ASSERT_TRUE(request->IsDone() && missing->IsDone());
  EXPECT_EQ(request->asset(), bundle->LoadAsset(("atlas"), texture));
  EXPECT_EQ(missing->asset(), nullptr);

  auto now = bundle->LoadAssetAsync(harness_.engine(), "atlas", texture);
  // The same object comes back whether it is loaded over a frame or at once.
  EXPECT_EQ(now->CompleteNow(), request->asset());

  // An asset destroyed with its bundle before the hand-over is handed over as nothing.
  auto late = bundle->LoadAssetAsync(harness_.engine(), "atlas", texture);
  bundle->Unload(true);
  harness_.Step();
  EXPECT_TRUE(late->IsDone());
  EXPECT_EQ(late->asset(), nullptr);
}

}  // namespace
