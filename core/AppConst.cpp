/*
 * Holds the process-wide settings as plain static variables with their start values, and builds
 * the resource and package roots from one server root. Setters keep those derived strings in step,
 * while the two path functions ask the attached engine on every call and store nothing.
 */
#include "core/AppConst.h"

#include "core/Util.h"
#include "engine/Engine.h"

namespace Norvane {

bool AppConst::IsUseEditorRes = false;
bool AppConst::ReleaseResMode = true;
bool AppConst::UpdateMode = true;
bool AppConst::IsTestModel = true;
bool AppConst::assetBundleZipMode = true;
bool AppConst::LuaByteMode = true;
int32_t AppConst::sdkId = 2;
std::string AppConst::WebUrl = kDefaultWebUrl;
// Built from WebUrl during static initialisation, which runs top to bottom within a file, so
// WebUrl has to stay defined above this line.
std::string AppConst::WebUrlRes = WebUrl + "ApkRes/StreamingAssets/";
std::string AppConst::WebUrlApk = WebUrl + "ApkRes/";
std::string AppConst::WebUrlLog = kDefaultLogUrl;
int32_t AppConst::SocketPort = 0;
std::string AppConst::SocketAddress = "";
std::string AppConst::UdpProbeAddress = "";
float AppConst::DelayWaitUnloadAssetTime = 10;
int32_t AppConst::UpdateCommonLimit = -1;
float AppConst::UnloadAssetDelayTime = 10;
float AppConst::DownloadOutTime = 15;
bool AppConst::isPostLogInfo = true;
float AppConst::LogPostConnectTime = 10;
float AppConst::LogPostOutTime = 30;
int32_t AppConst::GameCameraTimerPre = 100;
int32_t AppConst::GameCameraTimerTimes = 30;
bool AppConst::isNetDelay = false;
float AppConst::netDelayTime = 0.02f;
bool AppConst::isRandomNetDelay = false;

namespace {
// An empty string becomes "/", "host" becomes "host/", and "host/" is left as it is.
std::string WithSlash(std::string url) {
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}
std::string ApplicationDataPath() {
  // With no engine attached the path is empty, so EditorResPath() then yields just "/UIResource".
  engine::Engine* e = Util::engine();
  return e ? e->device().dataPath : std::string();
}
}  // namespace

std::string AppConst::EditorResPath() { return ApplicationDataPath() + "/UIResource"; }
std::string AppConst::FrameworkRoot() { return ApplicationDataPath() + "/Norvane"; }

// Assigning WebUrl directly would leave the two derived roots pointing at the previous server.
void AppConst::SetWebUrl(const std::string& url) {
  WebUrl = WithSlash(url);
  WebUrlRes = WebUrl + "ApkRes/StreamingAssets/";
  WebUrlApk = WebUrl + "ApkRes/";
}

void AppConst::SetLogUrl(const std::string& url) { WebUrlLog = WithSlash(url); }

// Repeats the initial values above by hand, so a changed default has to be changed in both places.
void AppConst::ResetForTests() {
  IsUseEditorRes = false;
  ReleaseResMode = true;
  UpdateMode = true;
  IsTestModel = true;
  assetBundleZipMode = true;
  LuaByteMode = true;
  sdkId = 2;
  SetWebUrl(kDefaultWebUrl);
  SetLogUrl(kDefaultLogUrl);
  SocketPort = 0;
  SocketAddress = "";
  UdpProbeAddress = "";
  DelayWaitUnloadAssetTime = 10;
  UpdateCommonLimit = -1;
  UnloadAssetDelayTime = 10;
  DownloadOutTime = 15;
  isPostLogInfo = true;
  LogPostConnectTime = 10;
  LogPostOutTime = 30;
  GameCameraTimerPre = 100;
  GameCameraTimerTimes = 30;
  isNetDelay = false;
  netDelayTime = 0.02f;
  isRandomNetDelay = false;
}

}  // namespace Norvane
