#pragma once

#include <memory>
#include <vector>

#include "core/IEntryComponent.h"
#include "core/LogWindow.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

class MyFirstContext2;

// The entry component on the start scene's "GameManager" object. Its creation hook
// does the whole start-up of the shell, synchronously.
class Main : public engine::Component, public IEntryComponent {
 public:
  bool isEditorRes = true;
  bool isReleaseResMode = true;
  bool isUpdateModel = true;
  bool isTestMode = false;
  bool isAssetBundleZipMode = false;
  bool isLuaByteMode = false;
  engine::Ref<LogWindow> logWindow;  // the debug console, when the scene has one
  engine::Ref<engine::SceneObject> fpsShow;
  std::vector<engine::Ref<engine::SceneObject>> dontDestroyObjs;

  std::shared_ptr<MyFirstContext2> context;

  Main();
  ~Main() override;

  void Awake() override;
  void Start() override;
  // Activates the console's root and the frame-rate overlay, each when set.
  void OpenLogWindow() override;
};
