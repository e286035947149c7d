#include "accounts/StoreLogin.h"

#include <gtest/gtest.h>

#include "tests/accounts/AccountsHarness.h"

namespace {

using namespace accountstest;
using platform::SimulatedStoreLogin;
using World = SimulatedStoreLogin::World;

std::function<void(AccountsHarness&)> World_(std::function<void(World&)> change) {
  return [change = std::move(change)](AccountsHarness& a) {
    a.Prepare("ChannelSdk.StoreLogin.Init()");
    a.sims->store().Configure(change);
  };
}

void SignedIn(World& w) { w.signedIn = true; }
void SignedOut(World&) {}

const std::string kToken = "{1, 1, 'sim-mac-key', 'sim-store-access-token'}";
const std::string kFailed = "profile query failed";

const std::vector<Row> kRows = {
    {"a cached token logs in",
     World_(SignedIn),
     Script("ChannelSdk.StoreLogin.Login()"),
     Timing::Callback,
     {{kLogin, kToken}}},
    {"without a cached token the player signs in",
     World_(SignedOut),
     Script("ChannelSdk.StoreLogin.Login()"),
     Timing::Callback,
     {{kLogin, kToken}}},
    {"no cached token and a cancelled sign-in",
     World_([](World& w) { w.interactive = SimulatedStoreLogin::Interactive::Cancel; }),
     Script("ChannelSdk.StoreLogin.Login()"),
     Timing::Callback,
     {{kLogin, "{1, 0}"}}},
    {"a cached answer with neither token nor failure asks the player",
     World_([](World& w) {
       w.signedIn = true;
       w.cachedToken = SimulatedStoreLogin::CachedToken::Missing;
     }),
     Script("ChannelSdk.StoreLogin.Login()"),
     Timing::Callback,
     {{kLogin, kToken}}},
    {"absent token fields stay nil in their places",
     World_([](World& w) {
       w.signedIn = true;
       w.token = {std::nullopt, "only-the-token"};
     }),
     Script("ChannelSdk.StoreLogin.Login()"),
     Timing::Callback,
     {{kLogin, "{1, 1, nil, 'only-the-token'}"}}},
    {"account details in their order",
     World_(SignedIn),
     Script("ChannelSdk.StoreLogin.GetDetailProfile()"),
     Timing::Callback,
     {{kDetail,
       "{1, 'Store Player', 'openid-1', 'unionid-1', 'https://avatars.example/store/1.png'}"}}},
    {"an absent openid stays nil in its place",
     World_([](World& w) {
       w.signedIn = true;
       w.profile.openid.reset();
     }),
     Script("ChannelSdk.StoreLogin.GetDetailProfile()"),
     Timing::Callback,
     {{kDetail, "{1, 'Store Player', nil, 'unionid-1', 'https://avatars.example/store/1.png'}"}}},
    {"account name",
     World_(SignedIn),
     Script("ChannelSdk.StoreLogin.GetDetailProfileName()"),
     Timing::Callback,
     {{kDetail, "{1, 'Store Player'}"}}},
    {"a failed details query logs and calls no script",
     World_([](World& w) {
       w.signedIn = true;
       w.profileFails = true;
     }),
     Script("ChannelSdk.StoreLogin.GetDetailProfile()"),
     Timing::Callback,
     {},
     "StoreLogin.GetDetailProfile: the " + kFailed},
    {"a failed name query logs and calls no script",
     World_(SignedOut),
     Script("ChannelSdk.StoreLogin.GetDetailProfileName()"),
     Timing::Callback,
     {},
     "StoreLogin.GetDetailProfileName: the " + kFailed},
    {"the cached profile is dropped",
     World_(SignedIn),
     Script("ChannelSdk.StoreLogin.GetProfile()"),
     Timing::Callback,
     {}},
    {"a failed cached profile logs",
     World_(SignedOut),
     Script("ChannelSdk.StoreLogin.GetProfile()"),
     Timing::Callback,
     {},
     "StoreLogin.GetProfile: the " + kFailed},
    {"log-out calls no script",
     World_(SignedIn),
     Script("ChannelSdk.StoreLogin.LoginOut()"),
     Timing::Query,
     {}},
};

class StoreLoginTable : public ::testing::TestWithParam<DeliveryMode> {};

TEST_P(StoreLoginTable, ResultsOfEveryOperation) { RunTable(kRows, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Modes, StoreLoginTable,
                         ::testing::Values(DeliveryMode::Sync, DeliveryMode::SdkThread,
                                           DeliveryMode::Held),
                         ModeName);

TEST(StoreLoginTest, AFailedCachedQueryHopsToTheMainThreadBeforeTheSignIn) {
  AccountsHarness a(DeliveryMode::SdkThread);
  a.Call("ChannelSdk.StoreLogin.Login()");
  auto& sdk = a.sims->store();
  EXPECT_EQ(sdk.callNames(), (std::vector<std::string>{"GetAccessToken"}));
  a.Step();
  auto calls = sdk.calls();
  ASSERT_EQ(sdk.callNames(), (std::vector<std::string>{"GetAccessToken", "Login"}));
  EXPECT_EQ(calls[1].thread, std::this_thread::get_id());
  a.Finish();
  EXPECT_EQ(a.Values(), (Expected{{kLogin, kToken}}));
  EXPECT_TRUE(sdk.world().signedIn);
}

TEST(StoreLoginTest, InitReadsTheClientIdAtCallTimeAndNothingSecretIsLogged) {
  AccountsHarness a;
  a.Run(R"(
    assert(ChannelSdk.StoreLogin.storeClientId == "k2mrv9tqpl7xwz4dha")
    assert(ChannelSdk.StoreLogin.accesstoken == nil)
    ChannelSdk.StoreLogin.storeClientId = "a1b2c3"
    ChannelSdk.StoreLogin.Init()
    ChannelSdk.StoreLogin.Login()
    ChannelSdk.StoreLogin.GetDetailProfile()
  )");
  auto inits = a.sims->store().CallsOf("Init");
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].args, (std::vector<std::string>{"a1b2c3"}));
  for (const std::string& line : a.h.logs().Messages()) {
    EXPECT_EQ(line.find("a1b2c3"), std::string::npos) << line;
    EXPECT_EQ(line.find("sim-mac-key"), std::string::npos) << line;
    EXPECT_EQ(line.find("sim-store-access-token"), std::string::npos) << line;
  }
}

TEST(StoreLoginTest, WithoutAnSdkEveryOperationRaises) {
  AccountsHarness a;
  ChannelSdk::StoreLogin::UseSdk(nullptr);
  EXPECT_NE(a.Error("ChannelSdk.StoreLogin.Login()").find("no store login SDK"), std::string::npos);
}

}  // namespace
