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
  // First, so the console records everything the start-up logs.
  if (LogWindow* console = logWindow.get()) console->InitLog();
  InstallSceneHooks();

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
  if (LogWindow* console = logWindow.get())
    if (engine::SceneObject* root = console->offsetObj.get()) root->SetActive(true);
  if (engine::SceneObject* overlay = fpsShow.get()) overlay->SetActive(true);
}
