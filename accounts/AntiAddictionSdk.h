#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class AntiAddictionRegion { Domestic, Overseas };

struct AntiAddictionConfig {
  std::string gameId;
  bool useStoreLogin = false;
  bool showSwitchAccount = false;
  AntiAddictionRegion region = AntiAddictionRegion::Domestic;
};

// Notifications of the play-time service, on threads of the SDK's choosing.
class AntiAddictionCallback {
 public:
  virtual ~AntiAddictionCallback() = default;
  virtual void OnCall(int32_t code, const std::string& message) = 0;
};

// The store's play-time service for minors. Synchronous calls throw SdkError when the
// service refuses them.
class AntiAddictionSdk {
 public:
  virtual ~AntiAddictionSdk() = default;
  virtual void Init(const AntiAddictionConfig& config,
                    std::shared_ptr<AntiAddictionCallback> callback) = 0;
  virtual void Startup(const std::string& userIdentifier) = 0;
  virtual void Exit() = 0;
  virtual void EnterGame() = 0;
  virtual void LeaveGame() = 0;
  virtual int32_t GetAgeRange() = 0;
  virtual int32_t GetRemainingTime() = 0;  // seconds
  virtual int32_t GetRemainingTimeInMinutes() = 0;
};

}  // namespace platform
