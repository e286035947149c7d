#include "accounts/SimulatedPlatform.h"

#include "accounts/AntiAddictionTool.h"
#include "accounts/GameBoxLogin.h"
#include "accounts/PortalLogin.h"
#include "accounts/SimulatedAntiAddiction.h"
#include "accounts/SimulatedGameBox.h"
#include "accounts/SimulatedPortal.h"
#include "accounts/SimulatedStoreLogin.h"
#include "accounts/StoreLogin.h"

namespace platform {

SimulatedPlatform::SimulatedPlatform(DeliveryMode mode)
    : store_(SimulatedStoreLogin::Create()),
      gameBox_(SimulatedGameBox::Create()),
      portal_(SimulatedPortal::Create()),
      playTime_(SimulatedAntiAddiction::Create()) {
  SetMode(mode);
  ChannelSdk::StoreLogin::UseSdk(store_);
  GameBox::GameBoxLogin::UseSdk(gameBox_);
  GamePortal::PortalLogin::UseSdk(portal_);
  ChannelSdk::AntiAddictionTool::UseSdk(playTime_);
}

SimulatedPlatform::~SimulatedPlatform() {
  ChannelSdk::StoreLogin::UseSdk(nullptr);
  GameBox::GameBoxLogin::UseSdk(nullptr);
  GamePortal::PortalLogin::UseSdk(nullptr);
  GamePortal::PortalLogin::portalCenter.reset();
  ChannelSdk::AntiAddictionTool::UseSdk(nullptr);
}

void SimulatedPlatform::SetMode(DeliveryMode mode) {
  for (std::string_view name : kNames) SetMode(name, mode);
}

bool SimulatedPlatform::SetMode(std::string_view name, DeliveryMode mode) {
  SimulatedSdk* sdk = Find(name);
  if (sdk == nullptr) return false;
  sdk->SetMode(mode);
  return true;
}

SimulatedSdk* SimulatedPlatform::Find(std::string_view name) {
  if (name == "store") return store_.get();
  if (name == "gamebox") return gameBox_.get();
  if (name == "portal") return portal_.get();
  if (name == "playtime") return playTime_.get();
  return nullptr;
}

}  // namespace platform
