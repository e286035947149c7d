#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "accounts/GameBoxSdk.h"

namespace GameBox {

// The scripts' way to the game box's login SDK. A library: static operations only, called
// by scripts on the main thread. The SDK calls its listeners on threads of its own; those
// results are handed to the main thread. Results: "Game.OnSDKLoginCall" with
// {2, 1, user id, access token} or {2, 0}; "Game.OnSDKGetDetailCall" with
// {2, user id, access token} or {2, nick}.
class GameBoxLogin {
 public:
  static constexpr const char* kDefaultGameId = "30125";

  // The platform-assigned game identifier (5 digits), from the deployment setting.
  static std::string gameId;

  // Login results and account switches reported by the SDK. Holds nothing of the shell.
  class GameBoxUserListenerProxy : public platform::GameBoxUserListener {
   public:
    void OnLoginFailed(int32_t code, const std::string& message) override;
    void OnLoginSucceeded(const std::optional<platform::GameBoxUser>& user) override;
    void OnUserSwitched(const std::optional<platform::GameBoxUser>& user) override;
  };

  // The end of initialisation: a success logs in, on the thread that reported it.
  class GameBoxInitListenerProxy : public platform::GameBoxInitListener {
   public:
    explicit GameBoxInitListenerProxy(std::weak_ptr<platform::GameBoxSdk> sdk)
        : sdk_(std::move(sdk)) {}
    void OnInitSucceeded() override;
    void OnInitFailed(int32_t code, const std::string& message) override;

   private:
    std::weak_ptr<platform::GameBoxSdk> sdk_;
  };

  GameBoxLogin() = default;

  // Registers the user listener, then initialises the SDK in portrait.
  static void InitSDK();
  // Reports the current user at once, or starts the SDK's login.
  static void DoLogin();
  // Its outcome reaches the scripts only as a login result on the user listener.
  static void DoSwitchAccount();
  // Nothing when nobody is signed in.
  static void GetUser();
  static void GetUserName();
  static void Logout();

  // Any thread: the login result for this user; a success without one is a failure.
  static void OnLoginCallLua(const std::optional<platform::GameBoxUser>& user);

  static void UseSdk(std::shared_ptr<platform::GameBoxSdk> sdk);
  // The default game identifier and no SDK (tests only).
  static void ResetForTests();

 private:
  static platform::GameBoxSdk& Sdk();
  static void LoginWith(platform::GameBoxSdk& sdk);

  static std::shared_ptr<platform::GameBoxSdk> sdk_;
};

}  // namespace GameBox
