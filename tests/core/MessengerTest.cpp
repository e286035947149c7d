/*
 * Tests Messenger, which keeps a chain of listeners for each event name and runs it on Broadcast.
 * The first listener fixes the name's signature until the last one is removed: a mismatched add or
 * remove throws, while a mismatched broadcast is logged and runs nobody. Listeners belong to an
 * owner derived from engine::Lifetime, here mostly an Ear that records what it hears. The harness
 * supplies the captured log and the clock that the timing test moves.
 */
#include "core/Messenger.h"

#include <gtest/gtest.h>

#include "core/AppConst.h"
#include "engine/Engine.h"
#include "tests/fixtures/ShellHarness.h"

namespace {

// Empty because only the type matters: signature texts name it PanelData although the listener
// takes a shared_ptr to it.
struct PanelData {};

// A listener owner that records what it hears.
class Ear : public engine::Lifetime {
 public:
  std::vector<std::string> heard;
  std::function<void()> onNone;
  // Records first and runs the hook second, so a test can act from inside a broadcast and still
  // find the call noted.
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
  // A single entry shows that the failed add and the failed remove both left the chain as it was.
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
  // Same event and same method as the listener in the chain, but another owner, so it does not
  // match.
  Ear stranger;
  Messenger::RemoveListener("M", &stranger, &Ear::None);  // not there: silent
  EXPECT_TRUE(Messenger::HasListeners("M"));
}

TEST_F(MessengerTest, BroadcastRunsOnTheChainItStartedWith) {
  Ear first, second, late;
  // This hook runs in both broadcasts. The second time, removing the absent listener is silent and
  // late is added once more, but that addition again waits for a later broadcast, so late has
  // heard one call at the end, not two.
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
  // rfind from position 0 tests for a prefix, so whatever follows the message in the log line may
  // vary.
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
  // No RemoveListener comes before this: the owner's end alone must keep its listener from
  // running, and the rest of the chain must still be called.
  ear.reset();
  Messenger::Broadcast<>("M");
  EXPECT_EQ(other.heard.size(), 1u);
}

namespace {
// Counts its copies; `text` is long enough to live on the heap.
struct Payload {
  static inline int copies = 0;
  std::string text = "a text well past any small-string buffer";
  Payload() = default;
  // Declaring a copy constructor leaves the type without a move constructor, so moving a Payload
  // runs this too and is counted as a copy.
  Payload(const Payload& other) : text(other.text) { ++copies; }
};
}  // namespace

TEST_F(MessengerTest, ABroadcastCopiesItsArgumentsOnceForEveryListener) {
  // The arguments belong to an object that the first listener destroys.
  struct Owner {
    Payload payload;
    std::string name = "another text well past any small-string buffer";
  };
  auto owner = std::make_unique<Owner>();
  Ear ear;
  std::vector<const Payload*> seenAt;
  std::vector<std::string> heard;
  // All three listeners share one owner and differ by key, of which only the address is used.
  // destroys is captured by value because it is a parameter that ends with this call; the other
  // captures are locals of the test and outlive the broadcast.
  auto listen = [&](const void* key, bool destroys) {
    Messenger::AddListener("M",
                           Callback<Payload, std::string>::Bind(
                               ear, key, [&, destroys](const Payload& p, const std::string& s) {
                                 // The owner goes before p and s are read, so references into it
                                 // would already dangle here.
                                 if (destroys) owner.reset();
                                 seenAt.push_back(&p);
                                 heard.push_back(p.text + "/" + s);
                               }));
  };
  int keys[3];
  listen(&keys[0], true);
  listen(&keys[1], false);
  listen(&keys[2], false);
  const Payload* original = &owner->payload;
  Payload::copies = 0;
  Messenger::Broadcast<Payload, std::string>("M", owner->payload, owner->name);
  EXPECT_EQ(Payload::copies, 1);
  ASSERT_EQ(seenAt.size(), 3u);
  EXPECT_NE(seenAt[0], original);
  EXPECT_EQ(seenAt[1], seenAt[0]);
  EXPECT_EQ(seenAt[2], seenAt[0]);
  const std::string expected =
      "a text well past any small-string buffer/another text well past any small-string buffer";
  EXPECT_EQ(heard, (std::vector<std::string>(3, expected)));
}

TEST_F(MessengerTest, NestedBroadcastsEachCatchTheirOwnFailures) {
  Ear outer, inner, bad;
  // The failure happens two levels down and is caught by the inner Broadcast. The chain of "Outer"
  // therefore goes on to its second listener, which is the Ear named inner, and one error line is
  // logged instead of two.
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
    // 0.101 * 1000 may come out just under 101 in floating point, and the cast would cut it to
    // 100; the small addend prevents that.
    int ms = static_cast<int>(c.seconds * 1000 + 1e-6);
    EXPECT_EQ(h.logs().Contains("Eveny--Slow    sendTime:  " + std::to_string(ms) + "毫秒"),
              c.logged)
        << c.seconds;
  }
  // Forms with arguments are never timed.
  Norvane::AppConst::IsTestModel = true;
  Ear ear;
  // One second is well over the 0.1 s limit and test mode is on, so only the argument can explain
  // the absent line.
  Messenger::AddListener("SlowText",
                         Callback<std::string>::Bind(ear, nullptr, [&](auto&) { h.Advance(1); }));
  h.logs().Clear();
  Messenger::Broadcast<std::string>("SlowText", "x");
  EXPECT_FALSE(h.logs().Contains("Eveny--"));
}
