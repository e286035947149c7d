#include "accounts/Exports.h"
#include "accounts/StoreLogin.h"
#include "scripting/binding/Binding.h"

using ChannelSdk::StoreLogin;

void RegisterStoreLogin(binding::State& state) {
  binding::Library(state, "ChannelSdk", "StoreLogin")
      .Static("Init", &StoreLogin::Init)
      .Static("Login", &StoreLogin::Login)
      .Static("GetProfile", &StoreLogin::GetProfile)
      .Static("GetDetailProfile", &StoreLogin::GetDetailProfile)
      .Static("GetDetailProfileName", &StoreLogin::GetDetailProfileName)
      .Static("LoginOut", &StoreLogin::LoginOut)
      .StaticVar(
          "storeClientId", [] { return StoreLogin::storeClientId; },
          [](const std::string& id) { StoreLogin::storeClientId = id; })
      // No instance is ever made, so the token field always reads nil.
      .StaticVar("accesstoken", [] { return nullptr; });
}
