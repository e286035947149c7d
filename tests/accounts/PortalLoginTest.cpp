#include "accounts/PortalLogin.h"

#include <gtest/gtest.h>

#include "tests/accounts/AccountsHarness.h"

namespace {

using namespace accountstest;
using platform::SimulatedPortal;
using World = SimulatedPortal::World;

std::function<void(AccountsHarness&)> World_(std::function<void(World&)> change) {
  return [change = std::move(change)](AccountsHarness& a) {
    a.Prepare("GamePortal.PortalLogin.InitSDK()");
    a.sims->portal().Configure(change);
  };
}

void LoggedIn(World& w) {
  w.loggedIn = true;
  w.current = w.account;
}
void LoggedOut(World&) {}

std::function<void(AccountsHarness&)> Sdk(void (SimulatedPortal::*event)()) {
  return [event](AccountsHarness& a) { (a.sims->portal().*event)(); };
}

const std::string kFirst = "{3, 1, 'p-2001', 'state-2001'}";
const std::string kSecond = "{3, 1, 'p-2002', 'state-2002'}";

const std::vector<Row> kRows = {
    {"init reports nothing",
     nullptr,
     Script("GamePortal.PortalLogin.InitSDK()"),
     Timing::Callback,
     {}},
    {"init while logged in reports nothing either",
     [](AccountsHarness& a) { a.sims->portal().Configure(LoggedIn); },
     Script("GamePortal.PortalLogin.InitSDK()"),
     Timing::Callback,
     {}},
    {"login while logged in reports at once",
     World_(LoggedIn),
     Script("GamePortal.PortalLogin.DoLogin()"),
     Timing::Query,
     {{kLogin, kFirst}}},
    {"login while logged out",
     World_(LoggedOut),
     Script("GamePortal.PortalLogin.DoLogin()"),
     Timing::Callback,
     {{kLogin, kFirst}}},
    {"a cancelled login drops its code",
     World_([](World& w) { w.login = SimulatedPortal::LoginAnswer::Cancel; }),
     Script("GamePortal.PortalLogin.DoLogin()"),
     Timing::Callback,
     {{kLogin, "{3, 0}"}}},
    {"a finish without a user is a failure",
     World_([](World& w) { w.login = SimulatedPortal::LoginAnswer::SucceedWithoutUser; }),
     Script("GamePortal.PortalLogin.DoLogin()"),
     Timing::Callback,
     {{kLogin, "{3, 0}"}}},
    {"logged in without a current account is a failure",
     World_([](World& w) { w.loggedIn = true; }),
     Script("GamePortal.PortalLogin.DoLogin()"),
     Timing::Query,
     {{kLogin, "{3, 0}"}}},
    {"absent fields stay nil in their places",
     World_([](World& w) {
       w.loggedIn = true;
       w.current = platform::PortalUser{std::nullopt, "s", "n"};
     }),
     Script("GamePortal.PortalLogin.DoLogin()"),
     Timing::Query,
     {{kLogin, "{3, 1, nil, 's'}"}}},
    {"a switch is reported like a login",
     World_(LoggedIn),
     Script("GamePortal.PortalLogin.DoSwitchAccount()"),
     Timing::Callback,
     {{kLogin, kSecond}}},
    {"details of the current account",
     World_(LoggedIn),
     Script("GamePortal.PortalLogin.GetUser()"),
     Timing::Query,
     {{kDetail, "{3, 'p-2001', 'state-2001'}"}}},
    {"name of the current account",
     World_(LoggedIn),
     Script("GamePortal.PortalLogin.GetUserName()"),
     Timing::Query,
     {{kDetail, "{3, 'Portal Player'}"}}},
    {"details without an account call no script",
     World_(LoggedOut),
     Script("GamePortal.PortalLogin.GetUser()"),
     Timing::Query,
     {}},
    {"name without an account calls no script",
     World_(LoggedOut),
     Script("GamePortal.PortalLogin.GetUserName()"),
     Timing::Query,
     {}},
    {"log-out calls no script",
     World_(LoggedIn),
     Script("GamePortal.PortalLogin.DoLogout()"),
     Timing::Query,
     {}},
    {"a switch in the user centre calls no script",
     World_(LoggedIn),
     Sdk(&SimulatedPortal::UserCenterSwitch),
     Timing::Callback,
     {}},
    {"a log-out in the user centre calls no script",
     World_(LoggedIn),
     Sdk(&SimulatedPortal::UserCenterLogout),
     Timing::Callback,
     {}},
};

class PortalLoginTable : public ::testing::TestWithParam<DeliveryMode> {};

TEST_P(PortalLoginTable, ResultsOfEveryOperation) { RunTable(kRows, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Modes, PortalLoginTable,
                         ::testing::Values(DeliveryMode::Sync, DeliveryMode::SdkThread,
                                           DeliveryMode::Held),
                         ModeName);

TEST(PortalLoginTest, InitConfiguresInOrderThenInitialises) {
  AccountsHarness a(DeliveryMode::Held);
  GamePortal::PortalLogin::GAME_KEY = "771100";
  a.Run("GamePortal.PortalLogin.InitSDK()");
  std::vector<std::pair<std::string, std::vector<std::string>>> calls;
  for (const auto& call : a.sims->portal().calls()) calls.emplace_back(call.name, call.args);
  using Args = std::vector<std::string>;
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, Args>>{
                       {"GetCenter", {}},
                       {"NewConfigBuilder", {}},
                       {"Config.SetGameKey", {"771100"}},
                       {"Config.SetDebug", {"false"}},
                       {"Config.SetOrientation", {"0"}},
                       {"Config.SetLogoStyle", {"style1"}},
                       {"Config.SetPopupPosition", {"top"}},
                       {"Config.SetNotchCompatible", {"true"}},
                       {"Config.Build", {}},
                       {"SetConfig", {"771100", "false", "0", "style1", "top", "true"}},
                       {"Init", {}},
                   }));
}

TEST(PortalLoginTest, OperationsBeforeInitRaise) {
  AccountsHarness a;
  for (const char* op :
       {"DoLogin", "DoSwitchAccount", "DoLogout", "GetUser", "GetUserName", "DoIsLogin"}) {
    std::string error = a.Error(std::string("GamePortal.PortalLogin.") + op + "()");
    EXPECT_NE(error.find(std::string("PortalLogin.") + op + ": the portal SDK is not initialised"),
              std::string::npos)
        << error;
  }
  EXPECT_TRUE(a.sims->portal().calls().empty());
  EXPECT_TRUE(a.received().empty());
}

TEST(PortalLoginTest, IsLoginIsTheSdksAnswer) {
  AccountsHarness a;
  a.Run("GamePortal.PortalLogin.InitSDK()");
  a.Run("assert(GamePortal.PortalLogin.DoIsLogin() == false)");
  a.sims->portal().Configure(LoggedIn);
  a.Run("assert(GamePortal.PortalLogin.DoIsLogin() == true)");
  a.Run("GamePortal.PortalLogin.DoLogout()");
  a.Run("assert(GamePortal.PortalLogin.DoIsLogin() == false)");
}

}  // namespace
