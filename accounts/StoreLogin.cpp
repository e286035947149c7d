#include "accounts/StoreLogin.h"

#include <stdexcept>

#include "accounts/ResultDelivery.h"
#include "accounts/internal/Results.h"
#include "core/Util.h"

namespace ChannelSdk {

using accounts::ResultDelivery;
using accounts::internal::kStoreChannel;
using accounts::internal::Text;
using platform::StoreAccessToken;
using platform::StoreProfile;
using platform::StoreResult;

std::string StoreLogin::storeClientId = StoreLogin::kDefaultClientId;
std::shared_ptr<platform::StoreLoginSdk> StoreLogin::sdk_;

void StoreLogin::UseSdk(std::shared_ptr<platform::StoreLoginSdk> sdk) { sdk_ = std::move(sdk); }

void StoreLogin::ResetForTests() {
  storeClientId = kDefaultClientId;
  sdk_.reset();
}

platform::StoreLoginSdk& StoreLogin::Sdk() {
  ResultDelivery::Attach();
  if (!sdk_) throw std::runtime_error("StoreLogin: no store login SDK on this device");
  return *sdk_;
}

void StoreLogin::Init() { Sdk().Init(storeClientId); }

void StoreLogin::Login() {
  Sdk().GetAccessToken([](const StoreResult<StoreAccessToken>& cached) {
    ResultDelivery::RunOnMainThread([cached] {
      // A failure, or an answer with neither token nor failure, asks the player.
      if (cached.value && !cached.failed())
        ReportToken(cached.value);
      else
        LoginInteractively();
    });
  });
}

void StoreLogin::LoginInteractively() {
  if (!sdk_) {  // the SDK went away meanwhile: the login still ends
    ReportToken(std::nullopt);
    return;
  }
  sdk_->Login([](const StoreResult<StoreAccessToken>& result) {
    ResultDelivery::RunOnMainThread(
        [result] { ReportToken(result.failed() ? std::nullopt : result.value); });
  });
}

void StoreLogin::ReportToken(const std::optional<StoreAccessToken>& token) {
  if (token)
    accounts::internal::DeliverLoginSucceeded(kStoreChannel, token->macKey, token->accessToken);
  else
    accounts::internal::DeliverLoginFailed(kStoreChannel);
}

platform::StoreLoginSdk::ProfileDone StoreLogin::OnMainThread(const char* operation,
                                                              ProfileReport report) {
  return [operation, report](const StoreResult<StoreProfile>& result) {
    ResultDelivery::RunOnMainThread([operation, report, result] {
      if (result.failed() || !result.value) {
        // The SDK's reason is not passed on: it may quote what it was given.
        Util::LogError(std::string("StoreLogin.") + operation + ": the profile query failed");
        return;
      }
      if (report != nullptr) report(*result.value);
    });
  };
}

void StoreLogin::GetProfile() { Sdk().GetProfile(OnMainThread("GetProfile", nullptr)); }

void StoreLogin::GetDetailProfile() {
  Sdk().FetchProfile(OnMainThread("GetDetailProfile", [](const StoreProfile& p) {
    accounts::internal::DeliverDetails(
        kStoreChannel, {Text(p.name), Text(p.openid), Text(p.unionid), Text(p.avatar)});
  }));
}

void StoreLogin::GetDetailProfileName() {
  Sdk().FetchProfile(OnMainThread("GetDetailProfileName", [](const StoreProfile& p) {
    accounts::internal::DeliverDetails(kStoreChannel, {Text(p.name)});
  }));
}

void StoreLogin::LoginOut() { Sdk().Logout(); }

}  // namespace ChannelSdk
