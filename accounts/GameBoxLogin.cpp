#include "accounts/GameBoxLogin.h"

#include <stdexcept>

#include "accounts/ResultDelivery.h"
#include "accounts/internal/Results.h"

namespace GameBox {

using accounts::internal::kGameBoxChannel;
using accounts::internal::Text;

std::string GameBoxLogin::gameId = GameBoxLogin::kDefaultGameId;
std::shared_ptr<platform::GameBoxSdk> GameBoxLogin::sdk_;

void GameBoxLogin::UseSdk(std::shared_ptr<platform::GameBoxSdk> sdk) { sdk_ = std::move(sdk); }

void GameBoxLogin::ResetForTests() {
  gameId = kDefaultGameId;
  sdk_.reset();
}

platform::GameBoxSdk& GameBoxLogin::Sdk() {
  accounts::ResultDelivery::Attach();
  if (!sdk_) throw std::runtime_error("GameBoxLogin: no game box SDK on this device");
  return *sdk_;
}

void GameBoxLogin::InitSDK() {
  platform::GameBoxSdk& sdk = Sdk();
  sdk.SetUserListener(std::make_shared<GameBoxUserListenerProxy>());
  sdk.Init(gameId, platform::GameBoxSdk::kPortrait,
           std::make_shared<GameBoxInitListenerProxy>(std::weak_ptr(sdk_)));
}

void GameBoxLogin::DoLogin() { LoginWith(Sdk()); }

void GameBoxLogin::LoginWith(platform::GameBoxSdk& sdk) {
  if (auto user = sdk.GetCurrentUser())
    OnLoginCallLua(user);
  else
    sdk.Login();
}

void GameBoxLogin::DoSwitchAccount() { Sdk().SwitchAccount(); }

void GameBoxLogin::GetUser() {
  if (auto user = Sdk().GetCurrentUser())
    accounts::internal::DeliverDetails(kGameBoxChannel,
                                       {Text(user->userId), Text(user->accessToken)});
}

void GameBoxLogin::GetUserName() {
  if (auto user = Sdk().GetCurrentUser())
    accounts::internal::DeliverDetails(kGameBoxChannel, {Text(user->nick)});
}

void GameBoxLogin::Logout() { Sdk().Logout(); }

void GameBoxLogin::OnLoginCallLua(const std::optional<platform::GameBoxUser>& user) {
  if (user)
    accounts::internal::DeliverLoginSucceeded(kGameBoxChannel, user->userId, user->accessToken);
  else
    accounts::internal::DeliverLoginFailed(kGameBoxChannel);
}

void GameBoxLogin::GameBoxUserListenerProxy::OnLoginFailed(int32_t, const std::string&) {
  accounts::internal::DeliverLoginFailed(kGameBoxChannel);
}

void GameBoxLogin::GameBoxUserListenerProxy::OnLoginSucceeded(
    const std::optional<platform::GameBoxUser>& user) {
  OnLoginCallLua(user);
}

void GameBoxLogin::GameBoxUserListenerProxy::OnUserSwitched(
    const std::optional<platform::GameBoxUser>&) {
  // Not reported: a switch reaches the scripts when the SDK reports it as a login.
}

void GameBoxLogin::GameBoxInitListenerProxy::OnInitSucceeded() {
  // The SDK's calls of this login are made on the reporting thread.
  if (auto sdk = sdk_.lock())
    LoginWith(*sdk);
  else
    accounts::internal::DeliverLoginFailed(kGameBoxChannel);
}

void GameBoxLogin::GameBoxInitListenerProxy::OnInitFailed(int32_t, const std::string&) {
  accounts::internal::DeliverLoginFailed(kGameBoxChannel);
}

}  // namespace GameBox
