#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Platform { Desktop, Android };

// The screen's orientation; AutoRotation lets the device turn within the allowed ones.
enum class ScreenOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};
enum class Reachability { NotReachable = 0, ViaCarrier = 1, ViaLocalArea = 2 };

// System language numbers as the shell uses them.
namespace language {
constexpr int kEnglish = 10;
constexpr int kChineseSimplified = 40;
constexpr int kChineseTraditional = 41;
}  // namespace language

// Application and device facts. All settable from the command line and from tests.
struct Device {
  Platform platform = Platform::Desktop;
  bool isEditor = false;
  std::string dataPath;            // the application's data path: the package folder
  std::string persistentDataPath;  // absolute per-user data folder
  int systemLanguage = language::kEnglish;
  std::string deviceModel = "headless";
  std::string operatingSystem = "Linux";
  Reachability reachability = Reachability::ViaLocalArea;
  // The screen, all changeable mid-run (a device turned, a window resized): size in pixels,
  // the safe area within it, the orientation, and the orientations that automatic
  // rotation may turn to.
  int screenWidth = 720;
  int screenHeight = 1280;
  Rect safeArea{0, 0, 720, 1280};
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  bool autorotateToPortrait = true;
  bool autorotateToPortraitUpsideDown = true;
  bool autorotateToLandscapeLeft = true;
  bool autorotateToLandscapeRight = true;
  int refreshRate = 60;  // hertz of the current resolution
  int targetFrameRate = -1;
  int sleepTimeout = -2;  // -2: system setting, -1: never sleep
  bool runInBackground = false;
  std::vector<std::string> openedUrls;  // recorded, never opened

  bool IsMobile() const { return platform == Platform::Android; }
  std::string streamingAssetsPath() const { return dataPath + "/StreamingAssets"; }
};

namespace sleep_timeout {
constexpr int kNeverSleep = -1;
}

}  // namespace engine
