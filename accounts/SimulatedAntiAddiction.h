#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/AntiAddictionSdk.h"
#include "accounts/SimulatedSdk.h"

namespace platform {

// A stand-in for the store's play-time service: answers age range and remaining time from
// its world, keeps every configuration and callback it was initialised with, and notifies
// at start-up, at exit and whenever a test raises a notification. Shared.
class SimulatedAntiAddiction : public AntiAddictionSdk, public SimulatedSdk {
 public:
  struct World {
    int32_t ageRange = 18;
    int32_t remainingSeconds = 5400;
  };
  struct Initialisation {
    AntiAddictionConfig config;
    std::shared_ptr<AntiAddictionCallback> callback;
  };

  static constexpr int32_t kStartupPassed = 500;
  static constexpr int32_t kExited = 1000;

  static std::shared_ptr<SimulatedAntiAddiction> Create();

  void Configure(const std::function<void(World&)>& change);
  std::vector<Initialisation> initialisations() const;

  // The service raises a notification (logged as "Notify").
  void Notify(int32_t code, std::string message);

  void Init(const AntiAddictionConfig& config,
            std::shared_ptr<AntiAddictionCallback> callback) override;
  void Startup(const std::string& userIdentifier) override;
  void Exit() override;
  void EnterGame() override;
  void LeaveGame() override;
  int32_t GetAgeRange() override;
  int32_t GetRemainingTime() override;
  int32_t GetRemainingTimeInMinutes() override;

 private:
  SimulatedAntiAddiction() = default;
  void Raise(const std::string& operation, int32_t code, std::string message);

  mutable std::mutex worldMutex_;
  World world_;
  std::vector<Initialisation> initialisations_;
};

}  // namespace platform
