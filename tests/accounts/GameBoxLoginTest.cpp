/*
 * Tests the game box login adapter from script call to script callback against a simulated SDK.
 * Each table row sets up the simulator's world, runs one operation and compares the exact calls
 * that reach the Game functions, in three delivery modes. The single tests look at what the table
 * cannot show: the order, arguments and threads of the SDK calls, and a switch whose answer is
 * held back.
 */
#include "accounts/GameBoxLogin.h"

#include <gtest/gtest.h>

#include "tests/accounts/AccountsHarness.h"

namespace {

using namespace accountstest;
using platform::SimulatedGameBox;
using World = SimulatedGameBox::World;

// The simulator's world for a case; `initialised`: after an InitSDK whose own login was
// answered and forgotten.
std::function<void(AccountsHarness&)> World_(std::function<void(World&)> change,
                                             bool initialised = true) {
  return [change = std::move(change), initialised](AccountsHarness& a) {
    SimulatedGameBox& box = a.sims->gameBox();
    if (initialised) {
      // With nobody signed in, InitSDK starts a login of its own. Letting it fail keeps that login
      // from signing a user in before the row begins.
      box.Configure([](World& w) { w.login = SimulatedGameBox::LoginAnswer::Fail; });
      a.Prepare("GameBox.GameBoxLogin.InitSDK()");
      // Undoes the failing answer, so the row's change starts from a default world.
      box.Configure([](World& w) { w = World{}; });
    }
    // Applied last, since the reset above would wipe it out.
    box.Configure(change);
  };
}

// Makes the simulator's account the current user, so the adapter finds one without a login.
void SignedIn(World& w) { w.currentUser = w.account; }
// Leaves the default world as it is, with no current user.
void Nobody(World&) {}

// In a login result the second place is 1 for success and 0 for failure; a success is followed by
// the user's id and token.
const std::string kFirst = "{2, 1, 'gb-1001', 'gb-token-1001'}";
const std::string kSecond = "{2, 1, 'gb-1002', 'gb-token-1002'}";

// Rows marked Query must be answered before the call returns in every mode, while Callback rows
// may wait for the SDK. So DoLogin appears as both: a current user is reported at once, but with
// nobody signed in the SDK has to answer first.
const std::vector<Row> kRows = {
    {"init while signed in logs the user in",
     World_(SignedIn, false),
     Script("GameBox.GameBoxLogin.InitSDK()"),
     Timing::Callback,
     {{kLogin, kFirst}}},
    {"init with nobody signed in starts the SDK's login",
     World_(Nobody, false),
     Script("GameBox.GameBoxLogin.InitSDK()"),
     Timing::Callback,
     {{kLogin, kFirst}}},
    {"a failed init is a failed login",
     World_(
         [](World& w) {
           w.initFailure = {{-7, "no network"}};
         },
         false),
     Script("GameBox.GameBoxLogin.InitSDK()"),
     Timing::Callback,
     {{kLogin, "{2, 0}"}}},
    {"login with a current user reports it at once",
     World_(SignedIn),
     Script("GameBox.GameBoxLogin.DoLogin()"),
     Timing::Query,
     {{kLogin, kFirst}}},
    {"login with nobody signed in",
     World_(Nobody),
     Script("GameBox.GameBoxLogin.DoLogin()"),
     Timing::Callback,
     {{kLogin, kFirst}}},
    {"a failed login drops the code and message",
     World_([](World& w) { w.login = SimulatedGameBox::LoginAnswer::Fail; }),
     Script("GameBox.GameBoxLogin.DoLogin()"),
     Timing::Callback,
     {{kLogin, "{2, 0}"}}},
    {"a success without a user is a failure",
     World_([](World& w) { w.login = SimulatedGameBox::LoginAnswer::SucceedWithoutUser; }),
     Script("GameBox.GameBoxLogin.DoLogin()"),
     Timing::Callback,
     {{kLogin, "{2, 0}"}}},
    {"absent fields stay nil in their places",
     World_([](World& w) {
       // The id is absent but the token is present, so the third place must be nil and the token
       // must stay in the fourth.
       w.currentUser = platform::GameBoxUser{std::nullopt, "n", "t"};
     }),
     Script("GameBox.GameBoxLogin.DoLogin()"),
     Timing::Query,
     {{kLogin, "{2, 1, nil, 't'}"}}},
    {"a switch arrives as a login",
     World_(SignedIn),
     Script("GameBox.GameBoxLogin.DoSwitchAccount()"),
     Timing::Callback,
     {{kLogin, kSecond}}},
    {"user switched alone calls no script",
     World_([](World& w) {
       // Turns off the login report that follows a switch, leaving just the notice that the user
       // changed, which must not reach the scripts.
       SignedIn(w);
       w.switchReportsLogin = false;
     }),
     Script("GameBox.GameBoxLogin.DoSwitchAccount()"),
     Timing::Callback,
     {}},
    {"a switch before init reaches nobody",
     World_(SignedIn, false),
     Script("GameBox.GameBoxLogin.DoSwitchAccount()"),
     Timing::Callback,
     {}},
    {"details of the current user",
     World_(SignedIn),
     Script("GameBox.GameBoxLogin.GetUser()"),
     Timing::Query,
     {{kDetail, "{2, 'gb-1001', 'gb-token-1001'}"}}},
    {"name of the current user",
     World_(SignedIn),
     Script("GameBox.GameBoxLogin.GetUserName()"),
     Timing::Query,
     {{kDetail, "{2, 'Box Player'}"}}},
    {"details without a user call no script",
     World_(Nobody),
     Script("GameBox.GameBoxLogin.GetUser()"),
     Timing::Query,
     {}},
    {"name without a user calls no script",
     World_(Nobody),
     Script("GameBox.GameBoxLogin.GetUserName()"),
     Timing::Query,
     {}},
    {"logout calls no script",
     World_(SignedIn),
     Script("GameBox.GameBoxLogin.Logout()"),
     Timing::Query,
     {}},
};

class GameBoxLoginTable : public ::testing::TestWithParam<DeliveryMode> {};

// RunTable builds a new harness for each row, so no row depends on what an earlier one left
// behind.
TEST_P(GameBoxLoginTable, ResultsOfEveryOperation) { RunTable(kRows, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Modes, GameBoxLoginTable,
                         ::testing::Values(DeliveryMode::Sync, DeliveryMode::SdkThread,
                                           DeliveryMode::Held),
                         ModeName);

using Call = platform::SimulatedSdk::Call;
// A missing call gives a marker text, so the comparison fails with a readable message instead of
// reading past the end.
std::vector<std::string> Args(const std::vector<Call>& calls, size_t i) {
  return i < calls.size() ? calls[i].args : std::vector<std::string>{"<no call>"};
}

// Held mode keeps back the answer to Init, so the follow-up calls it would trigger do not appear
// and the list ends with Init.
TEST(GameBoxLoginTest, InitRegistersTheListenerThenInitialisesInPortrait) {
  AccountsHarness a(DeliveryMode::Held);
  GameBox::GameBoxLogin::gameId = "40417";
  a.Run("GameBox.GameBoxLogin.InitSDK()");
  EXPECT_EQ(a.sims->gameBox().callNames(), (std::vector<std::string>{"SetUserListener", "Init"}));
  EXPECT_EQ(Args(a.sims->gameBox().CallsOf("Init"), 0), (std::vector<std::string>{"40417", "1"}));
}

// The script's thread calls Init, but its success is reported on the SDK thread, and the adapter
// asks for the user and starts the login from there.
TEST(GameBoxLoginTest, AnInitSuccessOnTheSdkThreadLogsInThere) {
  AccountsHarness a(DeliveryMode::SdkThread);
  // Call waits for the SDK threads before it returns, so the call list is complete when it is
  // read.
  a.Call("GameBox.GameBoxLogin.InitSDK()");
  auto& sdk = a.sims->gameBox();
  auto calls = sdk.calls();
  ASSERT_EQ(sdk.callNames(),
            (std::vector<std::string>{"SetUserListener", "Init", "GetCurrentUser", "Login"}));
  EXPECT_EQ(calls[1].thread, std::this_thread::get_id());
  EXPECT_EQ(calls[2].thread, sdk.sdkThread());
  EXPECT_EQ(calls[3].thread, sdk.sdkThread());
  // The login result is still queued for the main thread; Finish steps the frames that deliver it.
  a.Finish();
  EXPECT_EQ(a.Values(), (Expected{{kLogin, kFirst}}));
}

TEST(GameBoxLoginTest, ASwitchWaitsForTheSdksLoginReport) {
  AccountsHarness a(DeliveryMode::Sync);
  a.sims->gameBox().Configure(SignedIn);
  a.Prepare("GameBox.GameBoxLogin.InitSDK()");
  // Holds back the switch alone; the simulator's other operations stay synchronous.
  a.sims->gameBox().SetMode("SwitchAccount", DeliveryMode::Held);
  a.Run("GameBox.GameBoxLogin.DoSwitchAccount()");
  // Frames pass without a result, so the adapter does not report the new user on its own.
  a.Step(3);
  EXPECT_TRUE(a.received().empty());
  // Releasing on the test's own thread, which is the main one, delivers the result at once, with
  // no further Step.
  a.sims->gameBox().ReleaseHeld(platform::SimulatedSdk::ReleaseOn::CallerThread);
  EXPECT_EQ(a.Values(), (Expected{{kLogin, kSecond}}));
}

}  // namespace
