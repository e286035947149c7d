#include "accounts/Exports.h"
#include "accounts/PortalLogin.h"
#include "scripting/binding/Binding.h"

using GamePortal::PortalLogin;

void RegisterPortalLogin(binding::State& state) {
  binding::Library(state, "GamePortal", "PortalLogin")
      .Static("InitSDK", &PortalLogin::InitSDK)
      .Static("DoLogin", &PortalLogin::DoLogin)
      .Static("DoSwitchAccount", &PortalLogin::DoSwitchAccount)
      .Static("DoLogout", &PortalLogin::DoLogout)
      .Static("GetUser", &PortalLogin::GetUser)
      .Static("GetUserName", &PortalLogin::GetUserName)
      .Static("DoIsLogin", &PortalLogin::DoIsLogin);
}
