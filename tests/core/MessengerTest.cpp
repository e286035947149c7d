#include "core/Messenger.h"

#include <gtest/gtest.h>

#include "core/AppConst.h"
#include "engine/Engine.h"
#include "tests/fixtures/ShellHarness.h"

namespace {

struct PanelData {};

// A listener owner that records what it hears.
class Ear : public engine::Lifetime {
 public:
  std::vector<std::string> heard;
  std::function<void()> onNone;
  void None() {
    heard.push_back("none");
    if (onNone) onNone();
  }
  void Text(const std::string& s) { heard.push_back("text:" + s); }
  void Pair(const std::string& s, std::shared_ptr<PanelData>) { heard.push_back("pair:" + s); }
  void Fail() { throw std::runtime_error("listener broke"); }
};

class MessengerTest : public ::testing::Test {
 protected:
  fixtures::ShellHarness h;
};

}  // namespace

TEST_F(MessengerTest, SignaturesNeverMix) {
  Ear ear;
  Messenger::AddListener("OpenPanel", &ear, &Ear::Pair);
  try {
    Messenger::AddListener("OpenPanel", &ear, &Ear::Text);
    FAIL();
  } catch (const Messenger::ListenerException& e) {
    EXPECT_STREQ(e.what(),
                 "Attempting to add listener with inconsistent signature for event type OpenPanel. "
                 "Current listeners have type Callback<string, PanelData> and listener being added "
                 "has type Callback<string>");
  }
  try {
    Messenger::RemoveListener("OpenPanel", &ear, &Ear::None);
    FAIL();
  } catch (const Messenger::ListenerException& e) {
    EXPECT_STREQ(e.what(),
                 "Attempting to remove listener with inconsistent signature for event type "
                 "OpenPanel. Current listeners have type Callback<string, PanelData> and listener "
                 "being removed has type Callback");
  }
  Messenger::Broadcast<std::string, std::shared_ptr<PanelData>>("OpenPanel", "p", nullptr);
  Messenger::Broadcast<>("OpenPanel");
  EXPECT_EQ(ear.heard, (std::vector<std::string>{"pair:p"}));
  EXPECT_EQ(h.logs().Count("Signature error:OpenPanel"), 1);
}

TEST_F(MessengerTest, ChainRules) {
  Ear ear;
  Messenger::AddListener("M", &ear, &Ear::Text);
  Messenger::AddListener("M", &ear, &Ear::Text);  // twice: runs twice
  Messenger::Broadcast<std::string>("M", "a");
  Messenger::RemoveListener("M", &ear, &Ear::Text);  // removes one occurrence
  Messenger::Broadcast<std::string>("M", "b");
  EXPECT_EQ(ear.heard, (std::vector<std::string>{"text:a", "text:a", "text:b"}));
  Messenger::RemoveListener("M", &ear, &Ear::Text);
  EXPECT_FALSE(Messenger::HasListeners("M"));            // the last one drops the name
  Messenger::AddListener("M", &ear, &Ear::None);         // any signature again
  Messenger::RemoveListener("Other", &ear, &Ear::None);  // silent
  Ear stranger;
  Messenger::RemoveListener("M", &stranger, &Ear::None);  // not there: silent
  EXPECT_TRUE(Messenger::HasListeners("M"));
}

TEST_F(MessengerTest, BroadcastRunsOnTheChainItStartedWith) {
  Ear first, second, late;
  first.onNone = [&] {
    Messenger::RemoveListener("M", &second, &Ear::None);
    Messenger::AddListener("M", &late, &Ear::None);
  };
  Messenger::AddListener("M", &first, &Ear::None);
  Messenger::AddListener("M", &second, &Ear::None);
  Messenger::Broadcast<>("M");
  EXPECT_EQ(second.heard.size(), 1u);  // removed meanwhile, still ran
  EXPECT_TRUE(late.heard.empty());     // added meanwhile, waits
  Messenger::Broadcast<>("M");
  EXPECT_EQ(second.heard.size(), 1u);
  EXPECT_EQ(late.heard.size(), 1u);
}

TEST_F(MessengerTest, FailingListenerStopsTheChainAndIsLogged) {
  Ear before, bad, after;
  Messenger::AddListener("M", &before, &Ear::None);
  Messenger::AddListener("M", &bad, &Ear::Fail);
  Messenger::AddListener("M", &after, &Ear::None);
  Messenger::Broadcast<>("M");
  EXPECT_EQ(before.heard.size(), 1u);
  EXPECT_TRUE(after.heard.empty());
  auto errors = h.logs().Messages(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("broadcast error:std::runtime_error: listener broke", 0), 0u)
      << errors[0];
  Messenger::Broadcast<>("M");
  EXPECT_EQ(before.heard.size(), 2u);
}

TEST_F(MessengerTest, DestroyedOwnerIsNeverCalled) {
  auto ear = std::make_unique<Ear>();
  Ear other;
  Messenger::AddListener("M", ear.get(), &Ear::None);
  Messenger::AddListener("M", &other, &Ear::None);
  ear.reset();
  Messenger::Broadcast<>("M");
  EXPECT_EQ(other.heard.size(), 1u);
}

TEST_F(MessengerTest, NestedBroadcastsEachCatchTheirOwnFailures) {
  Ear outer, inner, bad;
  outer.onNone = [&] { Messenger::Broadcast<>("Inner"); };
  Messenger::AddListener("Outer", &outer, &Ear::None);
  Messenger::AddListener("Inner", &bad, &Ear::Fail);
  Messenger::AddListener("Outer", &inner, &Ear::None);
  Messenger::Broadcast<>("Outer");
  EXPECT_EQ(inner.heard.size(), 1u);
  EXPECT_EQ(h.logs().Count("broadcast error:"), 1);
}

TEST_F(MessengerTest, SlowBroadcastLineInTestModeOnly) {
  struct Case {
    bool testMode;
    double seconds;
    bool logged;
  };
  const Case cases[] = {{true, 0.101, true}, {true, 0.100, false}, {false, 0.5, false}};
  for (const Case& c : cases) {
    Norvane::AppConst::IsTestModel = c.testMode;
    Ear ear;
    ear.onNone = [&] { h.Advance(c.seconds); };
    Messenger::AddListener("Slow", &ear, &Ear::None);
    h.logs().Clear();
    Messenger::Broadcast<>("Slow");
    Messenger::RemoveListener("Slow", &ear, &Ear::None);
    int ms = static_cast<int>(c.seconds * 1000 + 1e-6);
    EXPECT_EQ(h.logs().Contains("Eveny--Slow    sendTime:  " + std::to_string(ms) + "毫秒"),
              c.logged)
        << c.seconds;
  }
  // Forms with arguments are never timed.
  Norvane::AppConst::IsTestModel = true;
  Ear ear;
  Messenger::AddListener("SlowText",
                         Callback<std::string>::Bind(ear, nullptr, [&](auto&) { h.Advance(1); }));
  h.logs().Clear();
  Messenger::Broadcast<std::string>("SlowText", "x");
  EXPECT_FALSE(h.logs().Contains("Eveny--"));
}
