#include "accounts/PortalLogin.h"

#include <stdexcept>

#include "accounts/ResultDelivery.h"
#include "accounts/internal/Results.h"

namespace GamePortal {

using accounts::internal::kPortalChannel;
using accounts::internal::Text;

std::string PortalLogin::GAME_KEY = PortalLogin::kDefaultGameKey;
std::shared_ptr<platform::PortalCenter> PortalLogin::portalCenter;
std::shared_ptr<platform::PortalSdk> PortalLogin::sdk_;

void PortalLogin::UseSdk(std::shared_ptr<platform::PortalSdk> sdk) { sdk_ = std::move(sdk); }

void PortalLogin::ResetForTests() {
  GAME_KEY = kDefaultGameKey;
  portalCenter.reset();
  sdk_.reset();
}

platform::PortalCenter& PortalLogin::Center(const char* operation) {
  accounts::ResultDelivery::Attach();
  if (!portalCenter)
    throw std::runtime_error(std::string("PortalLogin.") + operation +
                             ": the portal SDK is not initialised (call InitSDK first)");
  return *portalCenter;
}

void PortalLogin::InitSDK() {
  accounts::ResultDelivery::Attach();
  if (!sdk_) throw std::runtime_error("PortalLogin.InitSDK: no game portal SDK on this device");
  portalCenter = sdk_->GetCenter();
  std::unique_ptr<platform::PortalConfigBuilder> builder = sdk_->NewConfigBuilder();
  builder->SetGameKey(GAME_KEY)
      .SetDebug(false)
      .SetOrientation(kOrientation)
      .SetLogoStyle(platform::PortalLogoStyle::Style1)
      .SetPopupPosition(platform::PortalPopupPosition::Top)
      .SetNotchCompatible(true);
  portalCenter->SetConfig(builder->Build());
  portalCenter->Init(std::make_shared<OnInitGlobalListenerImpl>());
}

void PortalLogin::DoLogin() {
  platform::PortalCenter& center = Center("DoLogin");
  if (center.IsLogin())
    OnLoginCallLua(center.GetCurrentAccount());
  else
    center.Login(std::make_shared<OnLoginFinishedListenerImpl>());
}

void PortalLogin::DoSwitchAccount() {
  Center("DoSwitchAccount").SwitchAccount(std::make_shared<OnLoginFinishedListenerImpl>());
}

void PortalLogin::DoLogout() { Center("DoLogout").Logout(); }

void PortalLogin::GetUser() {
  if (auto user = Center("GetUser").GetCurrentAccount())
    accounts::internal::DeliverDetails(kPortalChannel, {Text(user->uid), Text(user->state)});
}

void PortalLogin::GetUserName() {
  if (auto user = Center("GetUserName").GetCurrentAccount())
    accounts::internal::DeliverDetails(kPortalChannel, {Text(user->nick)});
}

bool PortalLogin::DoIsLogin() { return Center("DoIsLogin").IsLogin(); }

void PortalLogin::OnLoginCallLua(const std::optional<platform::PortalUser>& user) {
  if (user)
    accounts::internal::DeliverLoginSucceeded(kPortalChannel, user->uid, user->state);
  else
    accounts::internal::DeliverLoginFailed(kPortalChannel);
}

void PortalLogin::OnInitGlobalListenerImpl::OnInitFinished(
    bool, const std::optional<platform::PortalUser>&) {}

void PortalLogin::OnInitGlobalListenerImpl::OnSwitchAccountFinished(
    bool, const std::optional<platform::PortalUser>&) {}

void PortalLogin::OnInitGlobalListenerImpl::OnLogout(bool) {}

void PortalLogin::OnLoginFinishedListenerImpl::OnFinished(
    bool success, int32_t, const std::optional<platform::PortalUser>& user) {
  if (success)
    OnLoginCallLua(user);
  else
    accounts::internal::DeliverLoginFailed(kPortalChannel);
}

}  // namespace GamePortal
