#pragma once

#include <string>

#include "assets/ResourceManager.h"
#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"
#include "engine/scene/SceneObject.h"

namespace binding {
class LuaFunction;
}

namespace Norvane {

// Creates the scripts' panels from bundles under the interface root ("Canvas/UIRoot") and
// closes them again. Engine-owned.
//
// References: CreatePanel takes one reference on the panel's bundle (LoadAssetNeedUnLoad)
// and keeps it; neither it nor ClosePanel gives it back: the scripts do, with
// ResourceManager.UnLoadAsset.
class PanelManager : public Manager {
 public:
  static constexpr const char* kRootPath = "Canvas/UIRoot";
  static constexpr int kDefaultLayer = 0;  // the layer named "Default"

  // The interface root, looked up on first use; empty until then, and while there is none.
  engine::Ref<engine::SceneObject> parent;
  engine::Ref<ResourceManager> resManager;
  void inject(const engine::Injector& in) { in.Fill(resManager); }

  // "Main/LoginPanel": the template Main/LoginPanel of the bundle LoginPanel, copied as
  // LoginPanel under the root; `func`, when alive, is called with the copy.
  void CreatePanel(const std::string& name, const binding::LuaFunction& func);
  // Destroys the root's child name + "Panel" ("Login" closes LoginPanel).
  void ClosePanel(const std::string& name);

 private:
  engine::SceneObject* Root();
};

}  // namespace Norvane
