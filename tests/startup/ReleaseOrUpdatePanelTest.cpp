#include "startup/ReleaseOrUpdatePanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/NotiConst.h"
#include "core/Util.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiComponents.h"
#include "startup/AppView.h"
#include "startup/GameManager.h"
#include "startup/PanelComponents.h"
#include "startup/StartupTexts.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

const char* const kPanelMessages[] = {
    GameEvent2::BeginExtractFile,  GameEvent2::ExtractFileUpdate,  GameEvent2::ExtractFileProgress,
    GameEvent2::BeginDownloadFile, GameEvent2::DownloadFileUpdate, GameEvent2::DownloadFileProgress,
    GameEvent2::DownloadFileSpeed};

class ProgressPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Messenger::ResetForTests();
    Norvane::GameManager::ResetForTests();
    Util::AttachEngine(&h.engine());
    engine::ui::RegisterUiComponents(h.engine().components());
    RegisterPanelComponents(h.engine().components());
  }
  void TearDown() override {
    h.engine().Shutdown();
    Util::AttachEngine(nullptr);
    Messenger::ResetForTests();
    Norvane::GameManager::ResetForTests();
  }

  ReleaseOrUpdatePanel& MakePanel(int32_t language) {
    Norvane::GameManager::allLanguages = StartupTexts::ForLanguage(language);
    auto file = std::filesystem::path(SAMPLE_DIR) / "panels/ReleaseOrUpdatePanel.json";
    std::ifstream in(file);
    engine::SceneObject* root =
        engine::SceneLoader::Instantiate(h.engine(), nlohmann::json::parse(in)).at(0);
    return *root->GetComponent<ReleaseOrUpdatePanel>();
  }

  fixtures::FrameHarness h;
};

TEST_F(ProgressPanelTest, HandlersAndFrameStep) {
  ReleaseOrUpdatePanel& panel = MakePanel(10);
  ASSERT_TRUE(panel.slider && panel.titleLab && panel.contentLab && panel.descLogoLab);
  EXPECT_EQ(panel.descLogoLab->text, "");  // the English title line is empty

  using Ints = std::vector<int32_t>;
  using Floats = std::vector<float>;
  struct Step {
    const char* name;
    std::function<void()> send;
    bool frame;  // run a frame step after sending
    float bar;
    std::string title;
    std::string content;
  };
  const std::string extract = "release files. . .";
  const std::string check = "check for updates. . .";
  const Step steps[] = {
      {"extraction title at once", [] { Messenger::Broadcast<>(GameEvent2::BeginExtractFile); },
       false, 0, extract, ""},
      {"extraction bar at once",
       [] {
         Messenger::Broadcast<Ints>(GameEvent2::ExtractFileProgress, Ints{512, 1024});
       },
       false, 0.5f, extract, ""},
      {"no download total: the frame step leaves bar and title", [] {}, true, 0.5f, extract, ""},
      {"extraction total of zero",
       [] {
         Messenger::Broadcast<Ints>(GameEvent2::ExtractFileProgress, Ints{5, 0});
       },
       false, 0, extract, ""},
      {"extraction total below zero",
       [] {
         Messenger::Broadcast<Ints>(GameEvent2::ExtractFileProgress, Ints{5, -3});
       },
       false, 0, extract, ""},
      {"file line waits for the frame",
       [] { Messenger::Broadcast<std::string>(GameEvent2::ExtractFileUpdate, "release file:a"); },
       false, 0, extract, ""},
      {"two lines in one frame: the second shows",
       [] { Messenger::Broadcast<std::string>(GameEvent2::ExtractFileUpdate, "release file:b"); },
       true, 0, extract, "release file:b"},
      {"check title at once", [] { Messenger::Broadcast<>(GameEvent2::BeginDownloadFile); }, false,
       0, check, "release file:b"},
      {"download progress waits for the frame",
       [] {
         Messenger::Broadcast<Floats>(GameEvent2::DownloadFileProgress, Floats{300, 600});
         Messenger::Broadcast<std::string>(GameEvent2::DownloadFileUpdate, "update file：x");
       },
       false, 0, check, "release file:b"},
      {"download bar at the next frame, check title without speed", [] {}, true, 0.5f, check,
       "update file：x"},
      {"speed in the title",
       [] { Messenger::Broadcast<std::string>(GameEvent2::DownloadFileSpeed, "12.50 kb/s"); }, true,
       0.5f, "update files. . .(12.50 kb/s)", "update file：x"},
      {"the frame step owns the title once downloading",
       [] { Messenger::Broadcast<>(GameEvent2::BeginDownloadFile); }, true, 0.5f,
       "update files. . .(12.50 kb/s)", "update file：x"},
      {"download total of zero leaves the bar",
       [] {
         Messenger::Broadcast<Floats>(GameEvent2::DownloadFileProgress, Floats{1, 0});
       },
       true, 0.5f, "update files. . .(12.50 kb/s)", "update file：x"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.send();
    if (s.frame) h.Step();
    EXPECT_FLOAT_EQ(panel.slider->value(), s.bar);
    EXPECT_EQ(panel.titleLab->text, s.title);
    EXPECT_EQ(panel.contentLab->text, s.content);
  }
  EXPECT_EQ(panel.speedLab->text, "");

  h.scene().Destroy(panel.gameObject());
  h.Step();
  for (const char* name : kPanelMessages) EXPECT_FALSE(Messenger::HasListeners(name)) << name;
}

TEST_F(ProgressPanelTest, TextsFollowTheStartupLanguage) {
  ReleaseOrUpdatePanel& panel = MakePanel(40);
  EXPECT_EQ(panel.descLogoLab->text, "Brakkor");
  Messenger::Broadcast<>(GameEvent2::BeginExtractFile);
  EXPECT_EQ(panel.titleLab->text, Norvane::GameManager::GetLanguageVal(1));
}

TEST_F(ProgressPanelTest, AppViewShowsTheLastNotificationOncePerFrame) {
  engine::SceneObject& o = h.scene().CreateObject("Notice");
  auto& text = o.AddComponent<engine::ui::Text>();
  AppView& view = o.AddComponent<AppView>();
  view.content = &text;
  Messenger::Broadcast<std::string>(NotiConst::UPDATE_MESSAGE, "first");
  Messenger::Broadcast<std::string>(NotiConst::UPDATE_DOWNLOAD, "/data/a.txt");
  EXPECT_EQ(text.text, "");
  h.Step();
  EXPECT_EQ(text.text, "/data/a.txt");
  text.text = "changed elsewhere";
  h.Step();
  EXPECT_EQ(text.text, "changed elsewhere");  // nothing new arrived
  h.scene().Destroy(o);
  h.Step();
  EXPECT_FALSE(Messenger::HasListeners(NotiConst::UPDATE_MESSAGE));
  EXPECT_FALSE(Messenger::HasListeners(NotiConst::UPDATE_DOWNLOAD_SPEED));
}

}  // namespace
