#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accounts/SimulatedSdk.h"
#include "engine/core/Device.h"

// How one simulated platform SDK (every one, when `sdk` is empty) delivers its results.
struct SdkDelivery {
  std::string sdk;
  platform::DeliveryMode mode;
};

// What `gameshell` was asked to do.
struct CommandLine {
  std::string package;
  std::string data;
  std::optional<long> frames;
  std::optional<double> seconds;
  bool fast = false;
  engine::Platform platform = engine::Platform::Desktop;
  std::optional<int> language;
  std::optional<engine::Reachability> reachability;
  std::optional<std::string> deviceModel;
  std::optional<std::string> operatingSystem;
  std::optional<std::string> webUrl;
  std::optional<std::string> logUrl;
  std::optional<std::string> gameServerHost;
  std::optional<int> gameServerPort;
  // The UDP latency probe's echo address (an IPv4 literal).
  std::optional<std::string> udpProbe;
  // "ok" or "cancel": the button pressed on every message box that waits (unattended runs).
  std::optional<std::string> answer;
  // Later entries win.
  std::vector<SdkDelivery> sdkDelivery;
  // Deployment settings of the platform adapters.
  std::optional<std::string> storeClientId;
  std::optional<std::string> gameBoxGameId;
  std::optional<std::string> portalGameKey;
  // The screen: size (the safe area is all of it unless given), safe area, orientation; and
  // a script of input events (engine/core/InputScript.h) played frame by frame.
  std::optional<std::pair<int, int>> screenSize;
  std::optional<engine::Rect> safeArea;
  std::optional<engine::ScreenOrientation> orientation;
  std::string inputScript;
  bool help = false;
};

// Parses the arguments; throws std::invalid_argument with a message for the user.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

const char* CommandLineUsage();
