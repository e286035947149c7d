#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accounts/StoreLoginSdk.h"

namespace ChannelSdk {

// The scripts' way to the store's login SDK. A library: static operations only, called by
// scripts on the main thread. The SDK's asynchronous steps continue on the main thread, so
// their results reach the scripts at once there. Results: "Game.OnSDKLoginCall" with
// {1, 1, mac key, access token} or {1, 0}; "Game.OnSDKGetDetailCall" with
// {1, name, openid, unionid, avatar} or {1, name}.
class StoreLogin {
 public:
  static constexpr const char* kDefaultClientId = "k2mrv9tqpl7xwz4dha";

  // The SDK's client identifier; seeded from the deployment setting, and scripts may change
  // it before Init. The play-time adapter reads it too.
  static std::string storeClientId;

  // Listed for the scripts; nothing sets it.
  std::optional<platform::StoreAccessToken> accesstoken;

  StoreLogin() = default;

  static void Init();
  // Exactly one login result follows: the cached token when there is one, else the
  // interactive sign-in's.
  static void Login();
  // The cached profile, asked for and dropped.
  static void GetProfile();
  static void GetDetailProfile();
  static void GetDetailProfileName();
  static void LoginOut();

  // The platform's SDK (null: none; every operation then raises).
  static void UseSdk(std::shared_ptr<platform::StoreLoginSdk> sdk);

  // The default client identifier and no SDK (tests only).
  static void ResetForTests();

 private:
  using ProfileReport = void (*)(const platform::StoreProfile&);

  static platform::StoreLoginSdk& Sdk();
  static void LoginInteractively();
  static void ReportToken(const std::optional<platform::StoreAccessToken>& token);
  static platform::StoreLoginSdk::ProfileDone OnMainThread(const char* operation,
                                                           ProfileReport report);

  static std::shared_ptr<platform::StoreLoginSdk> sdk_;
};

}  // namespace ChannelSdk
