#include "engine/ui/Text.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::ui::Text;

TEST(TextTest, VisibleTextDropsKnownTagsOnly) {
  struct Case {
    std::string text;
    bool rich;
    std::string visible;
  } cases[] = {
      {"<b>Bold</b> and <color=#ff0000>red</color>", true, "Bold and red"},
      {"<size=20>big</size> <link=\"a\">go</link>", true, "big go"},
      {"a < b and <unknown>x</unknown>", true, "a < b and <unknown>x</unknown>"},
      {"<b>literal</b>", false, "<b>literal</b>"},
      {"unclosed <b", true, "unclosed <b"},
  };
  uitest::UiScene ui;
  Text& t = ui.Element("Label", nullptr, uitest::Stretched()).AddComponent<Text>();
  for (const Case& c : cases) {
    t.text = c.text;
    t.supportRichText = c.rich;
    EXPECT_EQ(t.VisibleText(), c.visible) << c.text;
  }
}

TEST(TextTest, LinkUnderScreenPoint) {
  // 20 px font: characters 10 px wide, lines 20 px high, from the upper-left corner
  // of an element covering x 100..500, y 300..400.
  uitest::UiScene ui;
  Text& t = ui.Element("Notice", nullptr, uitest::Placed({0, 0}, {0, 0}, {100, 300}, {500, 400}))
                .AddComponent<Text>();
  t.fontSize = 20;
  t.text =
      "read <link=\"terms\"><b>the</b> terms</link>\n<link=faq>faq</link> 中文<link=x>z</link>";
  struct Case {
    engine::Vec2 point;
    std::optional<std::string> link;
  } cases[] = {
      {{145, 390}, std::nullopt},  // "read " column 4
      {{155, 390}, "terms"},       // column 5, first character of the link
      {{235, 390}, "terms"},       // column 13, its last
      {{245, 390}, std::nullopt},  // past the line's end
      {{105, 370}, "faq"},         // second line
      {{145, 370}, std::nullopt},  // a wide character counts as one
      {{165, 370}, "x"},          {{105, 350}, std::nullopt},  // below the last line
      {{95, 390}, std::nullopt},                               // left of the element
  };
  for (const Case& c : cases)
    EXPECT_EQ(t.FindLinkAt(c.point), c.link) << c.point.x << "," << c.point.y;

  t.supportRichText = false;
  EXPECT_EQ(t.FindLinkAt({155, 390}), std::nullopt);
}

}  // namespace
