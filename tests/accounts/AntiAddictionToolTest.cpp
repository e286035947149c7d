/*
 * Tests the play-time adapter from script call to script callback against a simulated SDK. The
 * table runs each operation in three delivery modes and compares the exact calls that reach the
 * Game functions; the single tests cover repeated initialisation, a notification from a foreign
 * thread, and query results and errors.
 */
#include "accounts/AntiAddictionTool.h"

#include <gtest/gtest.h>

#include "tests/accounts/AccountsHarness.h"

namespace {

using namespace accountstest;
using platform::SimulatedAntiAddiction;

// Prepare runs Init synchronously and then clears the record, so a row sees only what its own
// operation produced.
std::function<void(AccountsHarness&)> Initialised() {
  return [](AccountsHarness& a) { a.Prepare("ChannelSdk.AntiAddictionTool.Init(true, false)"); };
}

// Stands for a notification the service sends unasked: it goes straight to the simulator, with no
// script call before it.
std::function<void(AccountsHarness&)> Raise(int32_t code, std::string message) {
  return [code, message = std::move(message)](AccountsHarness& a) {
    a.sims->playTime().Notify(code, message);
  };
}

// Results in round brackets are plain arguments, a number and a text, not one array as the login
// adapters pass. A row with no results still runs through Finish, so a late call would fail it.
const std::vector<Row> kRows = {
    {"init calls no script",
     nullptr,
     Script("ChannelSdk.AntiAddictionTool.Init(false, true)"),
     Timing::Query,
     {}},
    {"start-up notifies with a number and a text",
     Initialised(),
     Script("ChannelSdk.AntiAddictionTool.Startup('player-77')"),
     Timing::Callback,
     {{kPlayTime, "(500, 'checks started')"}}},
    {"exit notifies",
     Initialised(),
     Script("ChannelSdk.AntiAddictionTool.Exit()"),
     Timing::Callback,
     {{kPlayTime, "(1000, 'checks ended')"}}},
    {"a notification of the service's own",
     Initialised(),
     Raise(1050, "time is up"),
     Timing::Callback,
     {{kPlayTime, "(1050, 'time is up')"}}},
    {"a notification before init reaches nobody",
     nullptr,
     Raise(1050, "time is up"),
     Timing::Callback,
     {}},
    {"entering and leaving call no script",
     Initialised(),
     Script("ChannelSdk.AntiAddictionTool.EnterGame() ChannelSdk.AntiAddictionTool.LeaveGame()"),
     Timing::Query,
     {}},
};

class AntiAddictionToolTable : public ::testing::TestWithParam<DeliveryMode> {};

TEST_P(AntiAddictionToolTable, ResultsOfEveryOperation) { RunTable(kRows, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Modes, AntiAddictionToolTable,
                         ::testing::Values(DeliveryMode::Sync, DeliveryMode::SdkThread,
                                           DeliveryMode::Held),
                         ModeName);

// The client id is read again at each Init: the script changes it between the two calls, and only
// the second configuration carries "zz9". The callback object must stay the same and not be null.
TEST(AntiAddictionToolTest, InitTwiceReusesTheCallbackWithAFreshConfiguration) {
  AccountsHarness a;
  a.Run(R"(
    ChannelSdk.AntiAddictionTool.Init(true, false)
    ChannelSdk.StoreLogin.storeClientId = "zz9"
    ChannelSdk.AntiAddictionTool.Init(false, true)
  )");
  auto inits = a.sims->playTime().initialisations();
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_EQ(inits[0].callback, inits[1].callback);
  EXPECT_NE(inits[0].callback, nullptr);
  EXPECT_EQ(inits[0].config.gameId, "k2mrv9tqpl7xwz4dha");
  EXPECT_TRUE(inits[0].config.useStoreLogin);
  EXPECT_FALSE(inits[0].config.showSwitchAccount);
  EXPECT_EQ(inits[1].config.gameId, "zz9");
  EXPECT_FALSE(inits[1].config.useStoreLogin);
  EXPECT_TRUE(inits[1].config.showSwitchAccount);
  // The script sets no region, so the default of the configuration type must come through.
  EXPECT_EQ(inits[1].config.region, platform::AntiAddictionConfig{}.region);
}

TEST(AntiAddictionToolTest, AWorkerThreadNotificationArrivesOnceOnTheMainThread) {
  AccountsHarness a(DeliveryMode::SdkThread);
  a.Run("ChannelSdk.AntiAddictionTool.Init(true, true)");
  std::thread worker([&] { a.sims->playTime().Notify(-3, "limit reached"); });
  worker.join();
  a.SettleSdks();
  // The SDK thread is idle by now, yet nothing has arrived: the result waits for a frame on the
  // main thread.
  EXPECT_TRUE(a.received().empty());
  a.Step();
  auto got = a.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].function, kPlayTime);
  EXPECT_EQ(got[0].values, "(-3, 'limit reached')");
  EXPECT_TRUE(got[0].onMainThread);
  // Further frames must not deliver the same notification again.
  a.Step(3);
  EXPECT_EQ(a.received().size(), 1u);
}

TEST(AntiAddictionToolTest, QueriesReturnTheSdksAnswersAndSdkErrorsRaise) {
  AccountsHarness a;
  a.sims->playTime().Configure([](SimulatedAntiAddiction::World& w) {
    w.ageRange = 8;
    w.remainingSeconds = 3725;
  });
  // The asserts run inside the script, so a wrong answer raises a script error and fails the test.
  // The minutes are whole ones: 3725 seconds are 62 minutes and 5 seconds, giving 62.
  a.Run(R"(
    local tool = ChannelSdk.AntiAddictionTool
    tool.Init(true, false)
    assert(tool.GetAge() == 8)
    assert(tool.GetLeftTime() == 3725 and tool.GetLeftTimeSec() == tool.GetLeftTime())
    assert(tool.GetLeftTimeMinu() == 62)
  )");
  a.sims->playTime().FailNext("EnterGame", "service refused: not started");
  EXPECT_NE(a.Error("ChannelSdk.AntiAddictionTool.EnterGame()").find("service refused"),
            std::string::npos);
  a.sims->playTime().FailNext("GetAgeRange", "service down");
  // pcall catches the SDK's error inside the script and error raises it again, which shows that a
  // script can handle it and still read its message.
  EXPECT_NE(a.Error("local ok, e = pcall(ChannelSdk.AntiAddictionTool.GetAge) error(e)")
                .find("service down"),
            std::string::npos);
  a.Run("ChannelSdk.AntiAddictionTool.EnterGame()");  // the failure was for one call only
}

}  // namespace
