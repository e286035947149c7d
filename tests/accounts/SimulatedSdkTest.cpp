#include "accounts/SimulatedSdk.h"

#include <gtest/gtest.h>

#include <future>

#include "accounts/SimulatedGameBox.h"

namespace {

using platform::DeliveryMode;
using platform::GameBoxUser;
using platform::SimulatedGameBox;
using platform::SimulatedSdk;

// Records the thread of each report; may call the SDK back from inside a callback.
class Listener : public platform::GameBoxUserListener {
 public:
  std::function<void()> inside;
  std::promise<void>* gone = nullptr;
  std::mutex mutex;
  std::vector<std::pair<std::string, std::thread::id>> reports;

  ~Listener() override {
    if (gone) gone->set_value();
  }
  void Report(std::string what) {
    std::lock_guard lock(mutex);
    reports.emplace_back(std::move(what), std::this_thread::get_id());
  }
  void OnLoginFailed(int32_t, const std::string&) override { Report("failed"); }
  void OnLoginSucceeded(const std::optional<GameBoxUser>& user) override {
    Report(user ? *user->userId : "none");
    if (inside) inside();
  }
  void OnUserSwitched(const std::optional<GameBoxUser>&) override { Report("switched"); }
};

TEST(SimulatedSdkTest, ModesPerOperationAndHeldResultsInOrder) {
  auto sdk = SimulatedGameBox::Create();
  auto listener = std::make_shared<Listener>();
  sdk->SetUserListener(listener);
  // A listener calling the SDK from inside its callback: no lock is held meanwhile.
  listener->inside = [&] { sdk->GetCurrentUser(); };

  sdk->Login();
  ASSERT_EQ(listener->reports.size(), 1u);
  EXPECT_EQ(listener->reports[0].second, std::this_thread::get_id());

  sdk->SetMode(DeliveryMode::Held);
  sdk->SetMode("Login", DeliveryMode::SdkThread);
  sdk->SwitchAccount();
  sdk->SwitchAccount();
  EXPECT_EQ(sdk->heldCount(), 2u);
  sdk->Login();
  sdk->WaitIdle();
  ASSERT_EQ(listener->reports.size(), 2u);
  EXPECT_EQ(listener->reports[1].second, sdk->sdkThread());

  EXPECT_EQ(sdk->ReleaseHeld(SimulatedSdk::ReleaseOn::CallerThread), 2u);
  std::vector<std::string> what;
  for (auto& r : listener->reports) what.push_back(r.first);
  EXPECT_EQ(what, (std::vector<std::string>{"gb-1001", "gb-1001", "switched", "gb-1002", "switched",
                                            "gb-1001"}));
  EXPECT_EQ(sdk->CallsOf("GetCurrentUser").size(), 4u);
  EXPECT_EQ(sdk->CallsOf("GetCurrentUser")[1].thread, sdk->sdkThread());
}

TEST(SimulatedSdkTest, ASimulatorMayGoWhileItsResultsAreOnItsThread) {
  std::promise<void> gone;
  {
    auto sdk = SimulatedGameBox::Create();
    auto listener = std::make_shared<Listener>();
    listener->gone = &gone;
    sdk->SetUserListener(listener);
    sdk->SetMode(DeliveryMode::SdkThread);
    // The last owner lets go from inside a callback on the SDK's own thread.
    auto holder = std::make_shared<std::shared_ptr<SimulatedGameBox>>(sdk);
    listener->inside = [holder] { holder->reset(); };
    listener.reset();
    sdk->Login();
    sdk.reset();
  }
  EXPECT_EQ(gone.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

  auto sdk = SimulatedGameBox::Create();
  sdk->SetMode(DeliveryMode::Held);
  sdk->Login();
  sdk->ReleaseHeld();
  sdk.reset();  // whatever had not run is dropped
}

TEST(SimulatedSdkTest, ModeNames) {
  for (DeliveryMode mode : {DeliveryMode::Sync, DeliveryMode::SdkThread, DeliveryMode::Held})
    EXPECT_EQ(platform::ParseDeliveryMode(platform::DeliveryModeName(mode)), mode);
  EXPECT_FALSE(platform::ParseDeliveryMode("later"));
}

}  // namespace
