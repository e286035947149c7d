#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "assets/ResourceManager.h"
#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/di/Injector.h"
#include "engine/scene/SceneObject.h"
#include "startup/BaseCtrl.h"
#include "startup/PanelAssets.h"
#include "startup/PanelData.h"

namespace engine {
class Template;
}

// The bundle access over the bundle manager (startup/ResourceManagerPanelAssets.cpp).
std::shared_ptr<PanelAssets> MakeResourceManagerPanelAssets(
    engine::Ref<Norvane::ResourceManager> resManager);

// Opens the shell's own panels on "OpenPanel" (path, PanelData or null): the controller
// "<last segment>Ctrl" drives the template "<last segment>Panel" of the bundle
// "<path>Panel", shown stretched as the last child of "Canvas/UIRoot". Engine-owned.
class UIManager : public Manager {
 public:
  static constexpr const char* kMessageBoxPath = "Common/UI/MessageBoxCsPanel/MessageBoxCs";

  // The interface root found at set-up.
  static engine::Ref<engine::SceneObject> uiRoot;
  // Controllers by class name; entries are never removed.
  std::map<std::string, std::unique_ptr<BaseCtrl>> allCtrls;
  engine::Ref<Norvane::ResourceManager> resManager;
  std::weak_ptr<engine::Injector> binder;

  void inject(const engine::Injector& in) {
    in.Fill(resManager);
    if (auto* self = in.Get<engine::Injector>()) binder = self->weak_from_this();
    if (!assets_) assets_ = MakeResourceManagerPanelAssets(resManager);
  }
  // Replaces the bundle access (before the first request).
  void SetPanelAssets(std::shared_ptr<PanelAssets> assets) { assets_ = std::move(assets); }

  void Init() override;
  void Release() override;

  void OnOpenWindow(const std::string& path, const std::shared_ptr<PanelData>& request);
  // The cached or a new controller "<name>Ctrl"; null (logged) for an unknown name.
  BaseCtrl* createUICtrl(const std::string& name);
  // Makes the panel the last child of the root, stretched over it.
  void SetUIRoot(engine::SceneObject& panel);
  // Completion of an asynchronous panel load.
  void OnLoadAssetNeedUnloadCall(const std::shared_ptr<PanelData>& request,
                                 const std::string& ctrlKey,
                                 std::shared_ptr<engine::Template> asset);

  // The message box: payload {theOk, content, parameter, isShowOk, theCancle}. `onLoaded`
  // is not passed on to the request.
  static void ShowBox(bool isShowOk, ObjectCallback theOk, ObjectCallback theCancle,
                      engine::Variant content, engine::Variant parameter, bool theIsAsync,
                      ObjectCallback onLoaded);
  static void ShowOkMessageBox(ObjectCallback theOk, engine::Variant content,
                               engine::Variant parameter);
  static void ShowOkCancleMessageBox(ObjectCallback theOk, ObjectCallback theCancle,
                                     engine::Variant content, engine::Variant parameter);
  static void ShowOkMessageBoxAsync(ObjectCallback theOk, engine::Variant content,
                                    ObjectCallback onLoaded, engine::Variant parameter);
  static void ShowOkCancleMessageBoxAsync(ObjectCallback theOk, ObjectCallback theCancle,
                                          engine::Variant content, ObjectCallback onLoaded,
                                          engine::Variant parameter);

 private:
  // Instantiates the loaded template and hands it to the controller; on any failure the
  // instance goes, the bundle reference is given back and the controller stays closed.
  void ShowLoaded(BaseCtrl& ctrl, const std::shared_ptr<PanelData>& request,
                  const std::string& assetName, const std::shared_ptr<engine::Template>& asset);
  void Discard(const PanelData& request, engine::SceneObject* instance, const std::string& why);

  bool listening_ = false;
  std::shared_ptr<PanelAssets> assets_;
  std::set<std::string> pending_;  // controllers whose panel is loading asynchronously
};
