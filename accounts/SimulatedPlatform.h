#pragma once

#include <memory>
#include <string_view>

#include "accounts/SimulatedSdk.h"

namespace platform {

class SimulatedStoreLogin;
class SimulatedGameBox;
class SimulatedPortal;
class SimulatedAntiAddiction;

// The four simulated SDKs of a run, installed into the adapters while it lives. Going, it
// takes them out again and stops their threads, so it must go before the engine does.
class SimulatedPlatform {
 public:
  // Names of the simulators for SetMode.
  static constexpr std::string_view kNames[] = {"store", "gamebox", "portal", "playtime"};

  // Every simulator delivers in `mode` until told otherwise.
  explicit SimulatedPlatform(DeliveryMode mode = DeliveryMode::SdkThread);
  ~SimulatedPlatform();
  SimulatedPlatform(const SimulatedPlatform&) = delete;
  SimulatedPlatform& operator=(const SimulatedPlatform&) = delete;

  // One simulator by name; false for a name not in kNames.
  bool SetMode(std::string_view name, DeliveryMode mode);
  void SetMode(DeliveryMode mode);

  SimulatedStoreLogin& store() { return *store_; }
  SimulatedGameBox& gameBox() { return *gameBox_; }
  SimulatedPortal& portal() { return *portal_; }
  SimulatedAntiAddiction& playTime() { return *playTime_; }

 private:
  SimulatedSdk* Find(std::string_view name);

  std::shared_ptr<SimulatedStoreLogin> store_;
  std::shared_ptr<SimulatedGameBox> gameBox_;
  std::shared_ptr<SimulatedPortal> portal_;
  std::shared_ptr<SimulatedAntiAddiction> playTime_;
};

}  // namespace platform
