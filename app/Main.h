#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

class MyFirstContext2;

// The entry component on the start scene's "GameManager" object. Its creation hook
// does the whole start-up of the shell, synchronously.
class Main : public engine::Component {
 public:
  bool isEditorRes = true;
  bool isReleaseResMode = true;
  bool isUpdateModel = true;
  bool isTestMode = false;
  bool isAssetBundleZipMode = false;
  bool isLuaByteMode = false;
  engine::Ref<engine::Component> logWindow;  // the debug console, when the scene has one
  engine::Ref<engine::SceneObject> fpsShow;
  std::vector<engine::Ref<engine::SceneObject>> dontDestroyObjs;

  std::shared_ptr<MyFirstContext2> context;

  Main();
  ~Main() override;

  void Awake() override;
  void Start() override;
  void OpenLogWindow();
};
