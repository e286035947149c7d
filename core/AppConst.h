#pragma once

#include <cstdint>
#include <string>

namespace Norvane {

// Application-wide settings and constants. The entry component overwrites the six
// mode switches at start-up; the server roots are settings with built-in defaults.
class AppConst {
 public:
  static bool IsUseEditorRes;
  static bool ReleaseResMode;
  static bool UpdateMode;
  static bool IsTestModel;
  static bool assetBundleZipMode;
  static bool LuaByteMode;
  static int32_t sdkId;
  static std::string WebUrl;
  static std::string WebUrlRes;
  static std::string WebUrlApk;
  static std::string WebUrlLog;
  static int32_t SocketPort;
  static std::string SocketAddress;
  // The UDP latency probe's echo endpoint: an IPv4 address (port 9627); empty turns the
  // probe off.
  static std::string UdpProbeAddress;
  static float DelayWaitUnloadAssetTime;
  static int32_t UpdateCommonLimit;
  static float UnloadAssetDelayTime;
  static float DownloadOutTime;
  static bool isPostLogInfo;
  // Seconds an error-report upload may take to connect, and in all; then it has failed.
  static float LogPostConnectTime;
  static float LogPostOutTime;
  static int32_t GameCameraTimerPre;
  static int32_t GameCameraTimerTimes;
  static bool isNetDelay;
  static float netDelayTime;
  static bool isRandomNetDelay;

  static constexpr bool LuaBundleMode = false;
  static constexpr bool ExampleMode = true;
  static constexpr int32_t GameFrameRate = 30;
  static inline const std::string AppName = "Brakkor";
  static inline const std::string LuaTempDir = "LuaTemp/";
  static inline const std::string ExtName = ".assetpak";
  static inline const std::string AssetDir = "StreamingAssets";

  static constexpr const char* kDefaultWebUrl = "http://127.0.0.1:7780/";
  static constexpr const char* kDefaultLogUrl = "http://127.0.0.1:6688/";

  // The application's data path + "/UIResource" and + "/Norvane" (no trailing "/").
  static std::string EditorResPath();
  static std::string FrameworkRoot();

  // Replaces the update server's root, and the two roots built from it. A missing
  // trailing "/" is added; https works wherever http does.
  static void SetWebUrl(const std::string& url);
  static void SetLogUrl(const std::string& url);

  // Built-in values again (tests only).
  static void ResetForTests();
};

}  // namespace Norvane
