#include "accounts/AntiAddictionTool.h"

#include <stdexcept>

#include "accounts/ResultDelivery.h"
#include "accounts/StoreLogin.h"

namespace ChannelSdk {

std::shared_ptr<platform::AntiAddictionSdk> AntiAddictionTool::sdk_;
std::shared_ptr<AntiAddictionTool::NotificationCallback> AntiAddictionTool::callback_;

void AntiAddictionTool::UseSdk(std::shared_ptr<platform::AntiAddictionSdk> sdk) {
  sdk_ = std::move(sdk);
}

void AntiAddictionTool::ResetForTests() {
  sdk_.reset();
  callback_.reset();
}

platform::AntiAddictionSdk& AntiAddictionTool::Sdk() {
  accounts::ResultDelivery::Attach();
  if (!sdk_) throw std::runtime_error("AntiAddictionTool: no play-time service on this device");
  return *sdk_;
}

void AntiAddictionTool::Init(bool isUseStoreLogin, bool showSwitchAccount) {
  platform::AntiAddictionSdk& sdk = Sdk();
  platform::AntiAddictionConfig config;  // the region stays at the SDK's default
  config.gameId = StoreLogin::storeClientId;
  config.useStoreLogin = isUseStoreLogin;
  config.showSwitchAccount = showSwitchAccount;
  if (!callback_) callback_ = std::make_shared<NotificationCallback>();
  sdk.Init(config, callback_);
}

void AntiAddictionTool::Startup(const std::string& userIdentifier) {
  Sdk().Startup(userIdentifier);
}

void AntiAddictionTool::Exit() { Sdk().Exit(); }

void AntiAddictionTool::EnterGame() { Sdk().EnterGame(); }

void AntiAddictionTool::LeaveGame() { Sdk().LeaveGame(); }

int32_t AntiAddictionTool::GetAge() { return Sdk().GetAgeRange(); }

int32_t AntiAddictionTool::GetLeftTime() { return Sdk().GetRemainingTime(); }

int32_t AntiAddictionTool::GetLeftTimeSec() { return Sdk().GetRemainingTime(); }

int32_t AntiAddictionTool::GetLeftTimeMinu() { return Sdk().GetRemainingTimeInMinutes(); }

void AntiAddictionTool::NotificationCallback::OnCall(int32_t code, const std::string& message) {
  accounts::ResultDelivery::Deliver("Game.OnAntiAddictionCall", {code, message});
}

}  // namespace ChannelSdk
