#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "accounts/PortalSdk.h"

namespace GamePortal {

// The scripts' way to the game portal's SDK. A library: static operations only, called by
// scripts on the main thread; every one but InitSDK raises before InitSDK has run. The SDK
// calls its listeners on threads of its own; those results are handed to the main thread.
// Results: "Game.OnSDKLoginCall" with {3, 1, uid, state} or {3, 0};
// "Game.OnSDKGetDetailCall" with {3, uid, state} or {3, nick}.
class PortalLogin {
 public:
  static constexpr const char* kDefaultGameKey = "582014";
  static constexpr int32_t kOrientation = 0;

  // The portal's game key, from the deployment setting.
  static std::string GAME_KEY;
  // The SDK's central object, set by InitSDK.
  static std::shared_ptr<platform::PortalCenter> portalCenter;

  // The SDK's global events; none is reported to the scripts.
  class OnInitGlobalListenerImpl : public platform::PortalGlobalListener {
   public:
    void OnInitFinished(bool loggedIn, const std::optional<platform::PortalUser>& user) override;
    void OnSwitchAccountFinished(bool success,
                                 const std::optional<platform::PortalUser>& user) override;
    void OnLogout(bool success) override;
  };

  // The end of a login or an account switch, reported as a login result.
  class OnLoginFinishedListenerImpl : public platform::PortalLoginFinishedListener {
   public:
    void OnFinished(bool success, int32_t code,
                    const std::optional<platform::PortalUser>& user) override;
  };

  PortalLogin() = default;

  // Configures the SDK (game key, no debug output, orientation 0, the first logo style,
  // pop-ups at the top, notch compatibility) and initialises it.
  static void InitSDK();
  // Reports the current account at once when logged in, or starts the SDK's login.
  static void DoLogin();
  static void DoSwitchAccount();
  static void DoLogout();
  // Nothing when there is no current account.
  static void GetUser();
  static void GetUserName();
  static bool DoIsLogin();

  // Any thread: the login result for this account; a success without one is a failure.
  static void OnLoginCallLua(const std::optional<platform::PortalUser>& user);

  static void UseSdk(std::shared_ptr<platform::PortalSdk> sdk);
  // The default game key, no SDK and no central object (tests only).
  static void ResetForTests();

 private:
  static platform::PortalCenter& Center(const char* operation);

  static std::shared_ptr<platform::PortalSdk> sdk_;
};

}  // namespace GamePortal
