/*
 * Checks a button's click listeners: their order, removal, changes made during a click, the states
 * that block a click, and a listener that throws. The fixture puts one button in a fresh scene,
 * and listeners append names to a shared list that the tests compare with the expected calls. That
 * list is emptied only where a test clears it, so it can hold the calls of several clicks.
 */
#include "engine/ui/Button.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::ui::Button;
using engine::ui::ListenerId;

class ButtonTest : public testing::Test {
 protected:
  uitest::UiScene ui;
  // Built from ui, so it has to be declared after it: members are initialised in declaration
  // order.
  Button& button = ui.Element("OkBtn", nullptr, uitest::Stretched()).AddComponent<Button>();
  std::vector<std::string> calls;

  ListenerId Record(std::string name) {
    return button.onClick().AddListener([this, name] { calls.push_back(name); });
  }
};

TEST_F(ButtonTest, ListenersRunInOrderAndOneCanBeRemoved) {
  ListenerId a = Record("a");
  ListenerId b = Record("b");
  Record("c");
  EXPECT_NE(a, b);
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));

  calls.clear();
  EXPECT_TRUE(button.onClick().RemoveListener(b));
  EXPECT_FALSE(button.onClick().RemoveListener(b));  // already gone
  // Id 0 matches no listener, so the next test can use it as a starting value.
  EXPECT_FALSE(button.onClick().RemoveListener(0));
  button.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));

  // The same callable added twice is two listeners; removing one keeps the other.
  calls.clear();
  button.onClick().RemoveAllListeners();
  ListenerId first = Record("x");
  Record("x");
  button.onClick().RemoveListener(first);
  button.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"x"}));
}

TEST_F(ButtonTest, ChangesDuringClickApplyFromNextListenerAndNextClick) {
  ListenerId later = 0;
  ListenerId self = 0;
  // Captures by reference because both ids are assigned only after this lambda is made; they are
  // set by the first Click.
  self = button.onClick().AddListener([&] {
    calls.push_back("closer");
    button.onClick().RemoveListener(self);   // a controller closing its panel
    button.onClick().RemoveListener(later);  // not run any more
    button.onClick().AddListener([&] { calls.push_back("added"); });
  });
  later = Record("later");
  button.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"closer"}));
  button.Click();
  // calls was not cleared: "closer" is left from the first click, and the second adds just
  // "added".
  EXPECT_EQ(calls, (std::vector<std::string>{"closer", "added"}));
}

TEST_F(ButtonTest, OnlyAnOperableButtonClicks) {
  Record("a");
  button.interactable = false;
  EXPECT_FALSE(button.Click());
  button.interactable = true;
  button.gameObject().SetActive(false);
  EXPECT_FALSE(button.Click());
  button.gameObject().SetActive(true);
  button.SetEnabled(false);
  EXPECT_FALSE(button.Click());
  button.SetEnabled(true);
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(ButtonTest, ThrowingListenerIsLoggedAndOthersStillRun) {
  button.onClick().AddListener([] { throw std::runtime_error("boom"); });
  Record("after");
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
  auto errors = ui.logs().Messages(engine::LogType::Exception);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_NE(errors[0].find("Canvas/OkBtn"), std::string::npos);
}

}  // namespace
