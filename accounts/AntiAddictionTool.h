#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "accounts/AntiAddictionSdk.h"

namespace ChannelSdk {

// The scripts' way to the store's play-time service for minors. A library: static
// operations only, called by scripts on the main thread; a failing SDK call reaches the
// script as a script error. The service's notifications reach "Game.OnAntiAddictionCall"
// as (code, message), on the main thread.
class AntiAddictionTool {
 public:
  AntiAddictionTool() = default;

  // A fresh configuration each time (game identifier: StoreLogin.storeClientId as it is
  // now); the notification callback is made once and reused.
  static void Init(bool isUseStoreLogin, bool showSwitchAccount);
  static void Startup(const std::string& userIdentifier);
  static void Exit();
  static void EnterGame();
  static void LeaveGame();
  // The SDK's answers, unchanged.
  static int32_t GetAge();
  static int32_t GetLeftTime();
  static int32_t GetLeftTimeSec();
  static int32_t GetLeftTimeMinu();

  static void UseSdk(std::shared_ptr<platform::AntiAddictionSdk> sdk);
  // No SDK and no callback (tests only).
  static void ResetForTests();

 private:
  // Hands each notification to the main thread. Holds nothing of the shell.
  class NotificationCallback : public platform::AntiAddictionCallback {
   public:
    void OnCall(int32_t code, const std::string& message) override;
  };

  static platform::AntiAddictionSdk& Sdk();

  static std::shared_ptr<platform::AntiAddictionSdk> sdk_;
  static std::shared_ptr<NotificationCallback> callback_;
};

}  // namespace ChannelSdk
