/*
 * Exercises renderer materials, quality levels and particle value curves through their public
 * calls, without stepping a frame. The material test needs a scene from the harness, because its
 * renderers are components added to objects there. The other two tests work on plain values that
 * they build themselves.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using engine::Material;
using engine::Shader;

TEST(RenderTest, AMaterialOfItsOwnIsCopiedOnFirstUse) {
  fixtures::FrameHarness h;
  auto shared = std::make_shared<Material>("Water");
  int mainTex = Shader::PropertyToID("_MainTex");
  shared->SetTextureOffset(mainTex, {0.25f, 0});
  auto& a = h.scene().CreateObject("A").AddComponent<engine::MeshRenderer>();
  auto& b = h.scene().CreateObject("B").AddComponent<engine::MeshRenderer>();
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);

  // The first material() call makes the copy and puts it in the renderer's shared slot too, so
  // sharedMaterial() on a returns the copy from here on while b keeps the original.
  auto own = a.material();
  ASSERT_NE(own, shared);
  EXPECT_EQ(own->name(), "Water (Instance)");
  EXPECT_EQ(own->GetTextureOffset("_MainTex"), (engine::Vec2{0.25f, 0}));
  EXPECT_EQ(a.material(), own);  // copied once
  EXPECT_EQ(a.sharedMaterial(), own);
  own->SetTextureOffset(mainTex, {0.5f, 0.5f});
  EXPECT_EQ(shared->GetTextureOffset(mainTex), (engine::Vec2{0.25f, 0}));
  EXPECT_EQ(b.sharedMaterial(), shared);
  // A property that was not set reads as offset (0, 0) and scale (1, 1), not as an error.
  EXPECT_EQ(shared->GetTextureOffset("_Other"), (engine::Vec2{0, 0}));
  EXPECT_EQ(shared->GetTextureScale(mainTex), (engine::Vec2{1, 1}));

  engine::MeshRenderer& bare = h.scene().CreateObject("Bare").AddComponent<engine::MeshRenderer>();
  EXPECT_EQ(bare.material(), nullptr);
}

TEST(RenderTest, QualityLevelsRefuseOneThatDoesNotExistBeforeChangingAnything) {
  engine::QualitySettings quality;
  quality.SetNames({"Low", "Medium", "High"});
  auto pipeline = std::make_shared<engine::RenderPipelineAsset>("Zentra-1", nlohmann::json{});
  // The level is chosen first because SetRenderPipeline stores the pipeline for the current level,
  // here 1.
  quality.SetQualityLevel(1, false);
  quality.SetRenderPipeline(pipeline);
  EXPECT_FALSE(quality.lastApplyExpensiveChanges());
  // Three names make 0 to 2 the valid levels, so -1 and 3 lie just outside the range.
  for (int bad : {-1, 3, 1000}) {
    EXPECT_THROW(quality.SetQualityLevel(bad), engine::QualityLevelError) << bad;
    EXPECT_EQ(quality.GetQualityLevel(), 1) << bad;
    EXPECT_THROW(quality.GetRenderPipelineAssetAt(bad), engine::QualityLevelError) << bad;
  }
  quality.SetQualityLevel(2);
  EXPECT_EQ(quality.renderPipeline(), nullptr);
  quality.SetQualityLevel(1);
  EXPECT_EQ(quality.renderPipeline(), pipeline);  // the level keeps its pipeline
  EXPECT_EQ(quality.GetRenderPipelineAssetAt(1), pipeline);

  EXPECT_THROW(engine::RenderPipelineAsset("x", nlohmann::json{{"shadowDistance", -1}}),
               std::invalid_argument);
  EXPECT_EQ(engine::RenderPipelineAsset("x", nlohmann::json{{"shadowDistance", 30}}).shadowDistance,
            30);
}

TEST(RenderTest, ParticleValues) {
  struct Case {
    const char* name;
    engine::MinMaxCurve value;
    float time, lerp, expected;
  } cases[] = {
      {"constant", engine::MinMaxCurve(4), 0.5f, 0.5f, 4},
      {"two constants", engine::MinMaxCurve(2, 6), 0, 0.25f, 3},
      {"curve", engine::MinMaxCurve(3, engine::AnimationCurve::Linear(0, 0, 1, 2)), 0.5f, 1, 3},
  };
  // Two constants blend by lerp: 2 + (6 - 2) * 0.25 = 3. The curve reads 1 at time 0.5 and is
  // multiplied by 3, which gives 3.
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(c.value.Evaluate(c.time, c.lerp), c.expected) << c.name;
}

}  // namespace
