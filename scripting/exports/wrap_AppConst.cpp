#include "core/AppConst.h"
#include "scripting/Exports.h"
#include "scripting/binding/Binding.h"

using Norvane::AppConst;

namespace {

template <class V>
void ReadWrite(binding::Class<AppConst>& cls, const char* name, V* setting) {
  cls.StaticVar(
      name, [setting] { return *setting; }, [setting](V value) { *setting = value; });
}

}  // namespace

void RegisterAppConst(binding::State& state) {
  binding::Class<AppConst> cls(state, "Norvane", "AppConst");
  cls.New([] { return std::make_shared<AppConst>(); });
  ReadWrite(cls, "IsUseEditorRes", &AppConst::IsUseEditorRes);
  ReadWrite(cls, "ReleaseResMode", &AppConst::ReleaseResMode);
  ReadWrite(cls, "UpdateMode", &AppConst::UpdateMode);
  ReadWrite(cls, "IsTestModel", &AppConst::IsTestModel);
  ReadWrite(cls, "LuaByteMode", &AppConst::LuaByteMode);
  ReadWrite(cls, "sdkId", &AppConst::sdkId);
  ReadWrite(cls, "SocketPort", &AppConst::SocketPort);
  ReadWrite(cls, "SocketAddress", &AppConst::SocketAddress);
  ReadWrite(cls, "DelayWaitUnloadAssetTime", &AppConst::DelayWaitUnloadAssetTime);
  ReadWrite(cls, "UnloadAssetDelayTime", &AppConst::UnloadAssetDelayTime);
  ReadWrite(cls, "DownloadOutTime", &AppConst::DownloadOutTime);
  ReadWrite(cls, "isPostLogInfo", &AppConst::isPostLogInfo);
  ReadWrite(cls, "GameCameraTimerPre", &AppConst::GameCameraTimerPre);
  ReadWrite(cls, "GameCameraTimerTimes", &AppConst::GameCameraTimerTimes);
  ReadWrite(cls, "isNetDelay", &AppConst::isNetDelay);
  ReadWrite(cls, "netDelayTime", &AppConst::netDelayTime);
  ReadWrite(cls, "isRandomNetDelay", &AppConst::isRandomNetDelay);
  // Scripts read the switches among the constants as numbers.
  cls.Const("LuaBundleMode", AppConst::LuaBundleMode ? 1 : 0)
      .Const("ExampleMode", AppConst::ExampleMode ? 1 : 0)
      .Const("GameFrameRate", AppConst::GameFrameRate)
      .Const("AppName", AppConst::AppName)
      .Const("ExtName", AppConst::ExtName)
      .Const("AssetDir", AppConst::AssetDir);
}
