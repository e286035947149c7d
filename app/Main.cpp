#include "app/Main.h"
#include "engine/scene/Scene.h"

#include "app/MyFirstContext2.h"
#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "scripting/SceneHooks.h"

using Norvane::AppConst;

Main::Main() = default;
Main::~Main() = default;

void Main::Awake() {
  Util::AttachEngine(&engine());
  InstallSceneHooks();
  // The debug console's log hook goes here once the scene carries a console.

  AppConst::IsUseEditorRes = isEditorRes;
  AppConst::ReleaseResMode = isReleaseResMode;
  AppConst::UpdateMode = isUpdateModel;
  AppConst::IsTestModel = isTestMode;
  AppConst::assetBundleZipMode = isAssetBundleZipMode;
  AppConst::LuaByteMode = isLuaByteMode;

  if (isTestMode) {
    AppConst::UpdateCommonLimit = 0;
    Util::SetLogLevel(3);
  } else {
    Util::SetLogLevel(0);
  }

  context = std::make_shared<MyFirstContext2>(*this, false);
  context->Start();
}

void Main::Start() {
  for (auto& ref : dontDestroyObjs)
    if (engine::SceneObject* o = ref.get()) scene().DontDestroyOnLoad(*o);
  scene().DontDestroyOnLoad(gameObject());
}

void Main::OpenLogWindow() {
  if (fpsShow) fpsShow->SetActive(true);
}
