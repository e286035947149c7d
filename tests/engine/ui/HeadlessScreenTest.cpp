#include "engine/ui/HeadlessScreen.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::ui::HeadlessScreen;

// A stream in memory whose text the test reads back.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&data_, &size_)) {}
  ~MemoryStream() {
    std::fclose(file_);
    std::free(data_);
  }
  std::FILE* file() { return file_; }
  std::string Text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

class HeadlessScreenTest : public testing::Test {
 protected:
  HeadlessScreenTest() {
    title = &ui.Element("Title", nullptr, uitest::Stretched()).AddComponent<engine::ui::Text>();
    title->text = "extracting";
    bar = &ui.Element("Bar", nullptr, uitest::Stretched()).AddComponent<engine::ui::Slider>();
  }

  void Run(HeadlessScreen& screen, float value, const char* text = nullptr) {
    bar->SetValue(value);
    if (text) title->text = text;
    ui.Step();
    screen.Refresh();
  }

  uitest::UiScene ui;
  engine::ui::Text* title;
  engine::ui::Slider* bar;
  MemoryStream out;
};

TEST_F(HeadlessScreenTest, TerminalRedrawsBarInPlace) {
  HeadlessScreen screen(ui.engine(), out.file(), true);
  Run(screen, 0);
  Run(screen, 0.004f);  // below one percent: nothing
  Run(screen, 0.5f);
  Run(screen, 0.5f, "updating");
  screen.Finish();
  EXPECT_EQ(out.Text(),
            "extracting\n"
            "\r[--------------------]    0%"
            "\r[##########----------]   50%\n"
            "updating\n");
}

TEST_F(HeadlessScreenTest, FileGetsPlainLinesAtEveryBarCell) {
  HeadlessScreen screen(ui.engine(), out.file(), false);
  Run(screen, 0);
  Run(screen, 0.03f);  // same cell
  Run(screen, 0.05f);
  Run(screen, 0.05f, "extracting");  // unchanged text
  screen.Finish();
  EXPECT_EQ(out.Text(),
            "extracting\n"
            "[--------------------]    0%\n"
            "[#-------------------]    5%\n");
}

TEST_F(HeadlessScreenTest, ProgramCanPressAVisibleButton) {
  auto& okBtn = ui.Element("OkBtn", nullptr, uitest::Stretched());
  int pressed = 0;
  okBtn.AddComponent<engine::ui::Button>().onClick().AddListener([&] { ++pressed; });
  ui.Element("Label", &okBtn, uitest::Stretched()).AddComponent<engine::ui::Text>().text = "ok";
  HeadlessScreen screen(ui.engine(), out.file(), false);
  screen.Refresh();
  EXPECT_NE(out.Text().find("[ ok ]\n"), std::string::npos);
  ASSERT_EQ(screen.VisibleButtons().size(), 1u);
  auto button = screen.FindVisibleButton("ok");
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(screen.FindVisibleButton("cancel"));
}

// The log comes out between the screen's changes in the order they happened: what the screen
// showed before a main-thread line is printed above it, a bar drawn in place is ended first,
// and lines of other threads never look at the scene.
TEST_F(HeadlessScreenTest, LogLinesComeInTheOrderThingsHappened) {
  engine::Log& log = ui.engine().log();
  {
    HeadlessScreen screen(ui.engine(), out.file(), true);
    screen.ShowLog();
    bar->SetValue(0.5f);
    log.Write(engine::LogType::Error, "in the first frame");
    title->text = "updating";
    std::thread([&] { log.Write(engine::LogType::Warning, "from a worker"); }).join();
    screen.Refresh();
    title->text = "done";
    screen.Finish();
    log.Write(engine::LogType::Log, "at the end");  // the screen is no longer looked at
  }
  log.Write(engine::LogType::Log, "after the screen");  // not printed
  EXPECT_EQ(out.Text(),
            "extracting\n"
            "\r[##########----------]   50%\n"
            "[error] in the first frame\n"
            "[warning] from a worker\n"
            "updating\n"
            "[log] at the end\n");
}

// Immediate-mode labels come after the scene's changes, each when its text changes.
TEST_F(HeadlessScreenTest, ImmediateLabelsArePrintedWhenTheyChange) {
  std::string overlay = "Fps:0";
  engine::ui::ImmediateGui& gui = ui.engine().gui();
  int drawer = gui.AddDrawer([&](engine::ui::ImmediateGui& g) {
    g.Label({0, 0, 100, 100}, overlay);
  });
  HeadlessScreen screen(ui.engine(), out.file(), false);
  screen.Refresh();
  screen.Refresh();
  overlay = "Fps:29.5";
  screen.Refresh();
  gui.RemoveDrawer(drawer);
  screen.Refresh();
  gui.AddDrawer([&](engine::ui::ImmediateGui& g) { g.Label({0, 0, 100, 100}, overlay); });
  screen.Refresh();  // gone and back: shown again
  EXPECT_EQ(out.Text(), "extracting\n[--------------------]    0%\nFps:0\nFps:29.5\nFps:29.5\n");
}

}  // namespace
