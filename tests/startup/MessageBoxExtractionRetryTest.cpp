// The box offered after a failed first-run extraction: OK extracts again, Cancel quits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/AppConst.h"
#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/Util.h"
#include "engine/bundle/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "startup/GameManager.h"
#include "startup/MessageBoxCsCtrl.h"
#include "startup/PanelComponents.h"
#include "startup/UIManager.h"
#include "tests/fixtures/FrameHarness.h"
#include "tests/fixtures/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The two sample templates, loaded straight from the content folder.
class SamplePanelAssets : public PanelAssets {
 public:
  std::shared_ptr<engine::Template> LoadTemplate(const std::string&,
                                                 const std::string& asset) override {
    std::ifstream in(fs::path(SAMPLE_DIR) / "panels" / (asset + ".json"));
    if (!in) return nullptr;
    return std::make_shared<engine::Template>(asset, nlohmann::json::parse(in));
  }
  void LoadTemplateAsync(const std::string&, const std::string&, TemplateDone) override {
    ADD_FAILURE() << "the start-up loads its panels synchronously";
  }
  void Release(const std::string&) override {}
};

class ExtractionRetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Messenger::ResetForTests();
    Util::ResetForTests();
    Norvane::AppConst::ResetForTests();
    Norvane::GameManager::ResetForTests();
    Util::AttachEngine(&h.engine());
    engine::ui::RegisterUiComponents(h.engine().components());
    RegisterPanelComponents(h.engine().components());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "package");  // no packaged content: extraction fails
    h.engine().device().dataPath = (dir_ / "package").string();
    h.engine().device().persistentDataPath = (dir_ / "data").string();

    engine::SceneObject& canvas = h.scene().CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::ui::RectTransform::EnsureRect(canvas);
    engine::ui::RectTransform::EnsureRect(h.scene().CreateObject("UIRoot", &canvas));
    engine::SceneObject& host = h.scene().CreateObject("GameManager");
    host.AddComponent<UIManager>().SetPanelAssets(std::make_shared<SamplePanelAssets>());
    host.AddComponent<Norvane::GameManager>();
    box_ = &dynamic_cast<MessageBoxCsCtrl&>(
        *host.GetComponent<UIManager>()->createUICtrl("MessageBoxCs"));
  }
  void TearDown() override {
    h.engine().Shutdown();
    Util::AttachEngine(nullptr);
    Messenger::ResetForTests();
    Norvane::GameManager::ResetForTests();
    fs::remove_all(dir_);
  }

  fixtures::FrameHarness h;
  fixtures::TempDir temp_{"extraction-retry-"};
  fs::path dir_ = temp_.path();
  MessageBoxCsCtrl* box_ = nullptr;
};

TEST_F(ExtractionRetryTest, OkExtractsAgainCancelQuits) {
  Messenger::Broadcast<>(GameEvent2::StartGame);
  h.Step(3);
  ASSERT_EQ(h.logs().Count("extraction failed: no packaged content"), 1);
  ASSERT_TRUE(box_->isOpened);
  EXPECT_EQ(box_->view->contentLab->text, "update failed, do you want to retry?");
  EXPECT_TRUE(box_->view->cancelBtn->gameObject().activeSelf());

  box_->view->okBtn->Click();
  h.Step(3);
  EXPECT_EQ(h.logs().Count("extraction failed: no packaged content"), 2);
  ASSERT_TRUE(box_->isOpened);  // the retry failed as well: asked again
  EXPECT_FALSE(h.engine().quitRequested());

  box_->view->cancelBtn->Click();
  EXPECT_TRUE(h.engine().quitRequested());
  // The program tells a start-up given up from a game that ended.
  EXPECT_EQ(h.engine().exitCode(), Norvane::GameManager::kStartFailedExitCode);
  EXPECT_FALSE(box_->isOpened);
}

}  // namespace
