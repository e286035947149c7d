/*
 * Checks how a UI scene is turned into lines of text: what a model reports, when it reports
 * something again, and how buttons are looked up. The fixture builds one small panel, and the
 * tests change its components directly, then ask what is new. A model remembers what it has shown,
 * so one call to Changes affects the result of the next.
 */
#include "engine/ui/ScreenModel.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::SceneObject;
using engine::ui::Button;
using engine::ui::ScreenLine;
using engine::ui::ScreenModel;
using engine::ui::Slider;
using engine::ui::Text;
using Kind = ScreenLine::Kind;
using Lines = std::vector<ScreenLine>;

class ScreenModelTest : public testing::Test {
 protected:
  ScreenModelTest() {
    panel = &ui.Element("Panel", nullptr, uitest::Stretched());
    title = &Label(*panel, "Title", "checking");
    okBtn = &ui.Element("OkBtn", panel, uitest::Stretched());
    ok = &okBtn->AddComponent<Button>();
    // The tags must not reach the output, and the label is expected inside the button's line, "[
    // ok ]", not as a text line of its own.
    Label(*okBtn, "Label", "<b>ok</b>");
    bar = &ui.Element("Bar", panel, uitest::Stretched()).AddComponent<Slider>();
  }
  Text& Label(SceneObject& parent, const char* name, const char* text) {
    Text& t = ui.Element(name, &parent, uitest::Stretched()).AddComponent<Text>();
    t.text = text;
    return t;
  }

  uitest::UiScene ui;
  SceneObject* panel;
  Text* title;
  SceneObject* okBtn;
  Button* ok;
  Slider* bar;
};

TEST_F(ScreenModelTest, ShowsEachThingOnceAndAgainWhenItChanges) {
  ScreenModel model;
  EXPECT_EQ(model.Changes(ui.scene()), (Lines{{Kind::Text, "checking"},
                                              {Kind::Button, "[ ok ]"},
                                              {Kind::Bar, "[--------------------]    0%"}}));
  EXPECT_EQ(model.Changes(ui.scene()), Lines{});

  title->text = "updating";
  EXPECT_EQ(model.Changes(ui.scene()), (Lines{{Kind::Text, "updating"}}));
  // An empty text gives no line but still replaces what was remembered, so the same "updating"
  // counts as new afterwards.
  title->text = "";
  EXPECT_EQ(model.Changes(ui.scene()), Lines{});
  title->text = "updating";
  EXPECT_EQ(model.Changes(ui.scene()), (Lines{{Kind::Text, "updating"}}));

  // Hidden, then shown again: shown anew.
  okBtn->SetActive(false);
  EXPECT_EQ(model.Changes(ui.scene()), Lines{});
  okBtn->SetActive(true);
  EXPECT_EQ(model.Changes(ui.scene()), (Lines{{Kind::Button, "[ ok ]"}}));

  // Something in the place of a destroyed element is new.
  ui.scene().Destroy(*title->gameObject().parent()->FindChild("Title"));
  ui.Step();
  // Name and text equal those last shown, so only a model that tells the elements themselves apart
  // reports this one. The title member is not updated here.
  Label(*panel, "Title", "updating");
  EXPECT_EQ(model.Changes(ui.scene()), (Lines{{Kind::Text, "updating"}}));
}

TEST_F(ScreenModelTest, BarIsShownAgainOnlyAfterAVisibleStep) {
  ScreenModel cells;         // every twentieth
  ScreenModel percent(100);  // every percent
  // These calls use up the first report of title, button and bar, leaving at most the bar's line
  // for each step below.
  cells.Changes(ui.scene());
  percent.Changes(ui.scene());
  // Percentages are cut down, not rounded: 0.049 counts as 4% and 0.05 as 5%, so both give a
  // percent line. The first cell fills at 0.05, and 0.051 changes neither cell nor percent.
  struct Step {
    float value;
    bool cellLine, percentLine;
  } steps[] = {{0.004f, false, false}, {0.01f, false, true},   {0.049f, false, true},
               {0.05f, true, true},    {0.051f, false, false}, {0.5f, true, true},
               {1.0f, true, true}};
  for (const Step& s : steps) {
    bar->SetValue(s.value);
    EXPECT_EQ(cells.Changes(ui.scene()).size(), s.cellLine ? 1u : 0u) << s.value;
    EXPECT_EQ(percent.Changes(ui.scene()).size(), s.percentLine ? 1u : 0u) << s.value;
  }
  // Half of the 20 cells are filled. The number is padded to three places, which keeps lines
  // equally long.
  EXPECT_EQ(ScreenModel::Bar(0.5f), "[##########----------]   50%");
  EXPECT_EQ(ScreenModel::Bar(1.0f), "[####################]  100%");
}

TEST_F(ScreenModelTest, FindsVisibleButtonsByLabelOrName) {
  auto& cancelBtn = ui.Element("CancelBtn", panel, uitest::Stretched());
  cancelBtn.AddComponent<Button>();
  Label(cancelBtn, "Label", "Cancel");

  EXPECT_EQ(ScreenModel::VisibleButtons(ui.scene()).size(), 2u);
  // Lookup ignores case and surrounding blanks. "cancel" matches a label, while "okbtn" matches
  // only the object's name.
  EXPECT_EQ(ScreenModel::FindVisibleButton(ui.scene(), " OK ").get(), ok);
  EXPECT_EQ(ScreenModel::FindVisibleButton(ui.scene(), "cancel").get(),
            cancelBtn.GetComponent<Button>());
  EXPECT_EQ(ScreenModel::FindVisibleButton(ui.scene(), "okbtn").get(), ok);

  cancelBtn.SetActive(false);
  EXPECT_FALSE(ScreenModel::FindVisibleButton(ui.scene(), "cancel"));
  // The object stays active here; being not interactable is enough to drop it from both lookups.
  ok->interactable = false;
  EXPECT_FALSE(ScreenModel::FindVisibleButton(ui.scene(), "ok"));
  EXPECT_TRUE(ScreenModel::VisibleButtons(ui.scene()).empty());
}

}  // namespace
