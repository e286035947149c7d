#include "accounts/SimulatedAntiAddiction.h"

namespace platform {

std::shared_ptr<SimulatedAntiAddiction> SimulatedAntiAddiction::Create() {
  return std::shared_ptr<SimulatedAntiAddiction>(new SimulatedAntiAddiction());
}

void SimulatedAntiAddiction::Configure(const std::function<void(World&)>& change) {
  std::lock_guard lock(worldMutex_);
  change(world_);
}

std::vector<SimulatedAntiAddiction::Initialisation> SimulatedAntiAddiction::initialisations()
    const {
  std::lock_guard lock(worldMutex_);
  return initialisations_;
}

void SimulatedAntiAddiction::Notify(int32_t code, std::string message) {
  Record("Notify", {std::to_string(code), message});
  Raise("Notify", code, std::move(message));
}

void SimulatedAntiAddiction::Raise(const std::string& operation, int32_t code,
                                   std::string message) {
  std::shared_ptr<AntiAddictionCallback> callback;
  {
    std::lock_guard lock(worldMutex_);
    if (!initialisations_.empty()) callback = initialisations_.back().callback;
  }
  if (!callback) return;  // not initialised: nobody to tell
  Respond(operation,
          [callback, code, message = std::move(message)] { callback->OnCall(code, message); });
}

void SimulatedAntiAddiction::Init(const AntiAddictionConfig& config,
                                  std::shared_ptr<AntiAddictionCallback> callback) {
  Record("Init", {config.gameId, config.useStoreLogin ? "true" : "false",
                  config.showSwitchAccount ? "true" : "false",
                  config.region == AntiAddictionRegion::Domestic ? "domestic" : "overseas"});
  std::lock_guard lock(worldMutex_);
  initialisations_.push_back({config, std::move(callback)});
}

void SimulatedAntiAddiction::Startup(const std::string& userIdentifier) {
  Record("Startup", {userIdentifier});
  Raise("Startup", kStartupPassed, "checks started");
}

void SimulatedAntiAddiction::Exit() {
  Record("Exit");
  Raise("Exit", kExited, "checks ended");
}

void SimulatedAntiAddiction::EnterGame() { Record("EnterGame"); }

void SimulatedAntiAddiction::LeaveGame() { Record("LeaveGame"); }

int32_t SimulatedAntiAddiction::GetAgeRange() {
  Record("GetAgeRange");
  std::lock_guard lock(worldMutex_);
  return world_.ageRange;
}

int32_t SimulatedAntiAddiction::GetRemainingTime() {
  Record("GetRemainingTime");
  std::lock_guard lock(worldMutex_);
  return world_.remainingSeconds;
}

int32_t SimulatedAntiAddiction::GetRemainingTimeInMinutes() {
  Record("GetRemainingTimeInMinutes");
  std::lock_guard lock(worldMutex_);
  return world_.remainingSeconds / 60;
}

}  // namespace platform
