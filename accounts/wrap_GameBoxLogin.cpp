#include "accounts/Exports.h"
#include "accounts/GameBoxLogin.h"
#include "scripting/binding/Binding.h"

using GameBox::GameBoxLogin;

void RegisterGameBoxLogin(binding::State& state) {
  binding::Library(state, "GameBox", "GameBoxLogin")
      .Static("InitSDK", &GameBoxLogin::InitSDK)
      .Static("DoLogin", &GameBoxLogin::DoLogin)
      .Static("DoSwitchAccount", &GameBoxLogin::DoSwitchAccount)
      .Static("GetUser", &GameBoxLogin::GetUser)
      .Static("GetUserName", &GameBoxLogin::GetUserName)
      .Static("Logout", &GameBoxLogin::Logout);
}
