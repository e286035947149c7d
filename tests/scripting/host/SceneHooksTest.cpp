/*
 * Checks that choosing a quality level loads that level's render pipeline from its own asset
 * bundle, and what a failed load leaves behind. The fixture installs the hooks and names two
 * levels; the test then writes the manifest and the bundles, calls Start and switches levels
 * through Util.
 */
#include "scripting/SceneHooks.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/QualitySettings.h"
#include "tests/assets/BundleFixture.h"

namespace {

// Quality levels load their pipeline through the bundle manager.
class SceneHooksTest : public assettest::BundleFixture {
 protected:
  SceneHooksTest() {
    InstallSceneHooks();
    h.engine().quality().SetNames({"Low", "High"});
  }
  // The asset keeps its mixed-case name while the bundle path is lower-cased: level 0 stores
  // Zentra-0 in common/zentra/level/zentra-0.assetpak, the spelling the manifest lists.
  void WriteLevel(int level, const char* kind, float shadow) {
    shellpack::BundleWriter w;
    std::string name = "Zentra-" + std::to_string(level);
    if (std::string(kind) == "pipeline")
      w.AddData(name, "RenderPipelineAsset", {{"shadowDistance", shadow}});
    else
      w.AddText(name, "not a pipeline");
    // Content bundles start with the filler byte.
    WriteBytes(packRoot + "common/zentra/level/" + Lower(name) + ".assetpak",
               "x" + w.Finish(false));
  }
  static std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
};

TEST_F(SceneHooksTest, QualityLevelsLoadTheirPipelineFromTheirBundle) {
  WriteManifest(packRoot, {{"common/zentra/level/zentra-0.assetpak", {}},
                           {"common/zentra/level/zentra-1.assetpak", {}}});
  WriteLevel(0, "pipeline", 25);
  WriteLevel(1, "text", 0);
  Start();
  Util::SetQuality(0);
  auto pipeline = h.engine().quality().renderPipeline();
  ASSERT_NE(pipeline, nullptr);
  EXPECT_EQ(pipeline->shadowDistance, 25);
  EXPECT_EQ(Count("common/zentra/level/zentra-0.assetpak"), 1);  // kept for good
  Util::SetQualityShadowDist(60);
  EXPECT_EQ(pipeline->shadowDistance, 60);
  EXPECT_THROW(Util::SetQuality(1), std::runtime_error);  // a text is not a pipeline
  // The failed switch still takes back the override of 60 on the old pipeline, though Util's
  // recorded distance stays at 60.
  EXPECT_EQ(pipeline->shadowDistance, 25);
  EXPECT_EQ(Util::curLevelQualityShadowDist, 60);
}

}  // namespace
