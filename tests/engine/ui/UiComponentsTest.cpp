/*
 * Checks that interface components can be created from JSON through the scene loader. The fixture
 * registers the component types with the engine, after which one test loads a whole panel and
 * reads the fields back from the live objects. The other feeds the loader single components with a
 * bad field and expects an error that names the field, with nothing left in the scene.
 */
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using nlohmann::json;
using namespace engine::ui;

class UiComponentsTest : public testing::Test {
 protected:
  // Registration has to come before any Instantiate call, since the JSON refers to components by
  // type name.
  UiComponentsTest() { RegisterUiComponents(harness.engine().components()); }
  fixtures::FrameHarness harness;
};

// Several entries test more than plain copying. Title has no "rect" but must end up with one, and
// the second normalizedPosition value, 2, lies outside the range and must come back as 1. The
// slider's value 12 is valid only once its limits are 10 and 20. It is written first, but
// nlohmann::json sorts object keys, so iterating the parsed object gives maxValue, minValue,
// value.
const char* kPanel = R"({
  "name": "Canvas", "layer": 5,
  "components": [{"type": "Canvas", "fields": {"sortingOrder": 2}},
                 {"type": "EventSystem", "fields": {"dragThreshold": 4}}],
  "children": [{
    "name": "Panel",
    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0]},
    "components": [{"type": "Image", "fields": {"raycastTarget": false}}],
    "children": [
      {"name": "Title", "components": [{"type": "Text",
        "fields": {"text": "hi", "fontSize": 30, "supportRichText": false}}]},
      {"name": "OkBtn",
       "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                "offsetMin": [-50, -20], "offsetMax": [50, 20]},
       "components": [{"type": "Image"}, {"type": "Button", "fields": {"interactable": false}}],
       "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "ok"}}]}]},
      {"name": "Bar", "components": [{"type": "Slider",
        "fields": {"value": 12, "minValue": 10, "maxValue": 20, "interactable": true}}]},
      {"name": "Check", "components": [{"type": "Toggle", "fields": {"isOn": true}}]},
      {"name": "Name", "components": [{"type": "InputField", "fields": {"text": "player"}}]},
      {"name": "List", "components": [{"type": "ScrollRect",
        "fields": {"horizontal": false, "normalizedPosition": [0.5, 2]}}]},
      {"name": "Logo", "components": [{"type": "SpriteRenderer"}]}
    ]}]
})";

TEST_F(UiComponentsTest, TemplateWithInterfaceComponentsLoads) {
  auto tops = engine::SceneLoader::Instantiate(harness.engine(), json::parse(kPanel));
  // An ASSERT, because tops[0] below needs the element to exist.
  ASSERT_EQ(tops.size(), 1u);
  engine::SceneObject& canvas = *tops[0];
  EXPECT_EQ(canvas.GetComponent<Canvas>()->sortingOrder, 2);
  EXPECT_FLOAT_EQ(canvas.GetComponent<EventSystem>()->dragThreshold, 4);
  auto* panel = canvas.FindChild("Panel");
  EXPECT_FALSE(panel->GetComponent<Image>()->raycastTarget);

  auto* title = canvas.FindChild("Panel/Title")->GetComponent<Text>();
  EXPECT_EQ(title->text, "hi");
  EXPECT_EQ(title->fontSize, 30);
  EXPECT_FALSE(title->supportRichText);
  EXPECT_TRUE(title->gameObject().transform().rect.has_value());  // made by the element

  auto* ok = canvas.FindChild("Panel/OkBtn")->GetComponent<Button>();
  EXPECT_FALSE(ok->interactable);
  EXPECT_EQ(canvas.FindChild("Panel/OkBtn/Label")->GetComponent<Text>()->text, "ok");
  // The anchors sit at the middle of the stretched panel, (360, 640). The offsets then give x =
  // 360 - 50 = 310 and y = 640 - 20 = 620, with size 50 + 50 by 20 + 20.
  auto rect = RectTransform::ScreenRect(ok->gameObject(), harness.engine().device());
  ASSERT_TRUE(rect);
  EXPECT_EQ(*rect, (engine::Rect{310, 620, 100, 40}));  // centre of 720 x 1280

  auto* bar = canvas.FindChild("Panel/Bar")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(bar->minValue(), 10);
  EXPECT_FLOAT_EQ(bar->maxValue(), 20);
  EXPECT_FLOAT_EQ(bar->value(), 12);
  EXPECT_TRUE(canvas.FindChild("Panel/Check")->GetComponent<Toggle>()->isOn());
  EXPECT_EQ(canvas.FindChild("Panel/Name")->GetComponent<InputField>()->text, "player");
  auto* list = canvas.FindChild("Panel/List")->GetComponent<ScrollRect>();
  EXPECT_FALSE(list->horizontal);
  EXPECT_EQ(list->normalizedPosition(), (engine::Vec2{0.5f, 1}));
  EXPECT_NE(canvas.FindChild("Panel/Logo")->GetComponent<SpriteRenderer>(), nullptr);
}

TEST_F(UiComponentsTest, BadFieldFailsCleanly) {
  struct Case {
    const char* component;
    const char* expected;
  } cases[] = {
      {R"({"type": "Slider", "fields": {"value": "high"}})", "field \"value\" of Slider"},
      {R"({"type": "Text", "fields": {"fontSize": 1.5}})", "field \"fontSize\" of Text"},
      {R"({"type": "Button", "fields": {"onHover": 1}})", "Button has no field \"onHover\""},
      {R"({"type": "Button", "fields": {"onClick": 1}})", "field \"onClick\" of Button"},
      {R"({"type": "ScrollRect", "fields": {"normalizedPosition": [1]}})",
       "field \"normalizedPosition\" of ScrollRect"},
  };
  // The cases differ in what is wrong: a string for a number, a fraction for a whole number, an
  // unknown field, a known field given an unusable value, and an array that is too short.
  // "onHover" and "onClick" must give different messages, because only the second is a field of
  // Button.
  for (const Case& c : cases) {
    // The explicit json::array keeps the single component inside a list, as the loader's format
    // has it.
    json doc = {{"name", "Canvas"}, {"components", json::array({json::parse(c.component)})}};
    try {
      engine::SceneLoader::Instantiate(harness.engine(), doc);
      // Reached only if nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "loaded " << c.component;
    } catch (const engine::SceneFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    // The "Canvas" object must not outlive the failed load. All cases share one scene, so a
    // leftover would also spoil the count for those that follow.
    EXPECT_EQ(harness.scene().rootCount(), 0u) << c.component;
  }
}

}  // namespace
