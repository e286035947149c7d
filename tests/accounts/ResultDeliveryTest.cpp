#include "accounts/ResultDelivery.h"

#include <gtest/gtest.h>

#include "tests/accounts/AccountsHarness.h"

namespace {

using namespace accountstest;
using platform::SimulatedSdk;

// A game-box login failure and a portal login, each held by its simulator.
void HoldTwoLogins(AccountsHarness& a) {
  a.sims->gameBox().Configure([](platform::SimulatedGameBox::World& w) {
    w.login = platform::SimulatedGameBox::LoginAnswer::Fail;
  });
  a.Prepare("GameBox.GameBoxLogin.InitSDK() GamePortal.PortalLogin.InitSDK()");
  a.sims->SetMode(DeliveryMode::Held);
  a.Run("GameBox.GameBoxLogin.DoLogin() GamePortal.PortalLogin.DoLogin()");
}

TEST(ResultDeliveryTest, ResultsOfTwoSdkThreadsArriveInTheOrderTheyCameInTheNextFrame) {
  for (bool portalFirst : {false, true}) {
    SCOPED_TRACE(portalFirst ? "portal first" : "game box first");
    AccountsHarness a;
    HoldTwoLogins(a);
    SimulatedSdk& first = portalFirst ? static_cast<SimulatedSdk&>(a.sims->portal())
                                      : static_cast<SimulatedSdk&>(a.sims->gameBox());
    SimulatedSdk& second = portalFirst ? static_cast<SimulatedSdk&>(a.sims->gameBox())
                                       : static_cast<SimulatedSdk&>(a.sims->portal());
    first.ReleaseHeld();
    first.WaitIdle();
    second.ReleaseHeld();
    second.WaitIdle();
    EXPECT_TRUE(a.received().empty());
    const int queuedIn = a.frame();
    a.Step();
    Expected gameBox = {{kLogin, "{2, 0}"}};
    Expected portal = {{kLogin, "{3, 1, 'p-2001', 'state-2001'}"}};
    Expected expected = portalFirst ? portal : gameBox;
    expected.push_back((portalFirst ? gameBox : portal)[0]);
    EXPECT_EQ(a.Values(), expected);
    for (const Received& r : a.received()) EXPECT_EQ(r.frame, queuedIn + 1);
  }
}

TEST(ResultDeliveryTest, WithoutALaunchedContextOrALuaStateResultsAreDropped) {
  AccountsHarness a(DeliveryMode::SdkThread);
  a.sims->gameBox().Configure(
      [](platform::SimulatedGameBox::World& w) { w.currentUser = w.account; });
  a.Prepare("GameBox.GameBoxLogin.InitSDK()");

  ServiceContext::mySelf.reset();  // not launched
  a.Run("GameBox.GameBoxLogin.GetUser() GameBox.GameBoxLogin.DoSwitchAccount()");
  a.Finish();
  EXPECT_TRUE(a.received().empty());

  ServiceContext::mySelf = a.context;
  a.Run("GameBox.GameBoxLogin.DoSwitchAccount()");
  a.lua->Close();  // the result comes while no state is open
  a.Finish();
  EXPECT_TRUE(a.received().empty());
  EXPECT_EQ(accounts::ResultDelivery::pendingCount(), 0u);
}

TEST(ResultDeliveryTest, AnyAdapterStartsTheDrainAThreadsResultWaitsForIt) {
  AccountsHarness a;
  std::thread([] { accounts::ResultDelivery::Deliver(kPlayTime, {1, "early"}); }).join();
  a.Step(2);
  EXPECT_TRUE(a.received().empty()) << "no drain before the first adapter call";
  a.Run("ChannelSdk.AntiAddictionTool.Init(false, false)");
  a.Step();
  EXPECT_EQ(a.Values(), (Expected{{kPlayTime, "(1, 'early')"}}));
}

TEST(ResultDeliveryTest, AFailingScriptIsLoggedAndTheRestStillArrive) {
  AccountsHarness a;
  a.Run(R"(
    ChannelSdk.AntiAddictionTool.Init(false, false)
    local record = Game.OnAntiAddictionCall
    Game.OnAntiAddictionCall = function(code, message)
      if code == 2 then error("script broke on " .. message) end
      record(code, message)
    end
  )");
  std::thread([] {
    for (int code : {1, 2, 3}) accounts::ResultDelivery::Deliver(kPlayTime, {code, "n"});
  }).join();
  a.Step();
  EXPECT_EQ(a.Values(), (Expected{{kPlayTime, "(1, 'n')"}, {kPlayTime, "(3, 'n')"}}));
  EXPECT_EQ(a.h.logs().Count("script broke on n"), 1);
}

TEST(ResultDeliveryTest, TheQueueIsBoundedAndSaysHowManyItDropped) {
  AccountsHarness a;
  a.Run("ChannelSdk.AntiAddictionTool.Init(false, false)");
  constexpr size_t sent = accounts::ResultDelivery::kCapacity + 5;
  std::thread([] {
    for (size_t i = 0; i < sent; ++i)
      accounts::ResultDelivery::Deliver(kPlayTime, {static_cast<int>(i), "secret-token"});
  }).join();
  a.Step();
  auto got = a.received();
  ASSERT_EQ(got.size(), accounts::ResultDelivery::kCapacity);
  EXPECT_EQ(got.front().values, "(0, 'secret-token')");
  EXPECT_EQ(got.back().values, "(1023, 'secret-token')");
  EXPECT_EQ(a.h.logs().Count("platform results dropped: 5"), 1);
  EXPECT_EQ(a.h.logs().Count("secret-token"), 0);
}

}  // namespace
