#include "accounts/SimulatedGameBox.h"

namespace platform {

std::shared_ptr<SimulatedGameBox> SimulatedGameBox::Create() {
  return std::shared_ptr<SimulatedGameBox>(new SimulatedGameBox());
}

void SimulatedGameBox::Configure(const std::function<void(World&)>& change) {
  std::lock_guard lock(worldMutex_);
  change(world_);
}

SimulatedGameBox::World SimulatedGameBox::world() const {
  std::lock_guard lock(worldMutex_);
  return world_;
}

void SimulatedGameBox::SetUserListener(std::shared_ptr<GameBoxUserListener> listener) {
  Record("SetUserListener");
  std::lock_guard lock(worldMutex_);
  userListener_ = std::move(listener);
}

void SimulatedGameBox::Init(const std::string& gameId, int32_t orientation,
                            std::shared_ptr<GameBoxInitListener> listener) {
  Record("Init", {gameId, std::to_string(orientation)});
  Respond("Init", [this, listener = std::move(listener)] {
    auto failure = world().initFailure;
    if (failure)
      listener->OnInitFailed(failure->first, failure->second);
    else
      listener->OnInitSucceeded();
  });
}

std::optional<GameBoxUser> SimulatedGameBox::GetCurrentUser() {
  Record("GetCurrentUser");
  return world().currentUser;
}

void SimulatedGameBox::Login() {
  Record("Login");
  Respond("Login", [this] {
    std::shared_ptr<GameBoxUserListener> listener;
    LoginAnswer answer;
    GameBoxUser user;
    {
      std::lock_guard lock(worldMutex_);
      listener = userListener_;
      answer = world_.login;
      user = world_.account;
      if (answer == LoginAnswer::Accept) world_.currentUser = user;
    }
    if (!listener) return;  // nobody listens before the listener is set
    switch (answer) {
      case LoginAnswer::Accept:
        listener->OnLoginSucceeded(user);
        break;
      case LoginAnswer::Fail:
        listener->OnLoginFailed(kLoginCancelled, "login cancelled");
        break;
      case LoginAnswer::SucceedWithoutUser:
        listener->OnLoginSucceeded(std::nullopt);
        break;
    }
  });
}

void SimulatedGameBox::SwitchAccount() {
  Record("SwitchAccount");
  Respond("SwitchAccount", [this] {
    std::shared_ptr<GameBoxUserListener> listener;
    GameBoxUser user;
    bool reportsLogin;
    {
      std::lock_guard lock(worldMutex_);
      listener = userListener_;
      bool onAlternate =
          world_.currentUser && world_.currentUser->userId == world_.alternate.userId;
      user = onAlternate ? world_.account : world_.alternate;
      world_.currentUser = user;
      reportsLogin = world_.switchReportsLogin;
    }
    if (!listener) return;
    listener->OnUserSwitched(user);
    if (reportsLogin) listener->OnLoginSucceeded(user);
  });
}

void SimulatedGameBox::Logout() {
  Record("Logout");
  std::lock_guard lock(worldMutex_);
  world_.currentUser.reset();
}

}  // namespace platform
