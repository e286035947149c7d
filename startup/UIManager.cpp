#include "startup/UIManager.h"

#include <exception>
#include <functional>

#include "core/Messenger.h"
#include "core/UIEvent.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/bundle/Template.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "startup/MessageBoxCsCtrl.h"
#include "startup/ReleaseOrUpdateCtrl.h"

engine::Ref<engine::SceneObject> UIManager::uiRoot;

namespace {

// The panel controller classes by name.
std::unique_ptr<BaseCtrl> CreateCtrlByName(const std::string& name) {
  using Factory = std::function<std::unique_ptr<BaseCtrl>()>;
  static const std::map<std::string, Factory> classes = {
      {"MessageBoxCsCtrl", [] { return std::make_unique<MessageBoxCsCtrl>(); }},
      {"ReleaseOrUpdateCtrl", [] { return std::make_unique<ReleaseOrUpdateCtrl>(); }},
  };
  auto it = classes.find(name);
  return it == classes.end() ? nullptr : it->second();
}

std::string LastSegment(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void UIManager::Init() {
  allCtrls.clear();
  engine::SceneObject* root = scene().Find("Canvas/UIRoot");
  if (root == nullptr) {
    Util::LogError("UIManager: no scene object at Canvas/UIRoot; native panels cannot open");
    return;
  }
  uiRoot = root;
  Messenger::AddListener(UIEvent::OpenPanel, this, &UIManager::OnOpenWindow);
  listening_ = true;
}

void UIManager::Release() {
  if (listening_) Messenger::RemoveListener(UIEvent::OpenPanel, this, &UIManager::OnOpenWindow);
  listening_ = false;
  // No listener of a controller outlives it.
  for (auto& [key, ctrl] : allCtrls)
    if (ctrl->isOpened) ctrl->RemoveEvent();
}

BaseCtrl* UIManager::createUICtrl(const std::string& name) {
  std::string key = name + "Ctrl";
  if (auto it = allCtrls.find(key); it != allCtrls.end()) return it->second.get();
  std::unique_ptr<BaseCtrl> ctrl = CreateCtrlByName(key);
  if (!ctrl) {
    Util::LogError("dialog name not found:" + key);
    return nullptr;
  }
  if (auto injector = binder.lock()) injector->Inject(*ctrl);
  ctrl->resManager = assets_;
  return allCtrls.emplace(key, std::move(ctrl)).first->second.get();
}

void UIManager::OnOpenWindow(const std::string& path, const std::shared_ptr<PanelData>& given) {
  std::string name = LastSegment(path);
  BaseCtrl* ctrl = createUICtrl(name);
  if (ctrl == nullptr) return;
  std::string key = name + "Ctrl";
  // A panel destroyed from outside (a scene unload) leaves its controller open: give its
  // bundle back and open afresh.
  if (ctrl->isOpened && !ctrl->panelData->panel) ctrl->Close();
  if (ctrl->isOpened) {
    if (given && !given->data.IsNil())
      Util::LogWarning(path + " is already open: the new request's payload is not shown");
    if (given && given->onLoaded) given->onLoaded(given->onLoadedPara);
    return;
  }
  if (pending_.contains(key)) {
    Util::LogWarning(path + " is still loading: the new request is dropped");
    return;
  }
  std::shared_ptr<PanelData> request = given ? given : std::make_shared<PanelData>();
  request->panelPath = path + "Panel";
  std::string assetName = name + "Panel";
  if (!assets_) {
    Util::LogError("no bundle access for the native panels: cannot open " + request->panelPath);
    return;
  }

  if (request->isAsync) {
    pending_.insert(key);
    engine::Ref<UIManager> self(this);
    std::weak_ptr<PanelAssets> assets = assets_;
    assets_->LoadTemplateAsync(
        request->panelPath, assetName,
        [self, assets, request, key](std::shared_ptr<engine::Template> asset) {
          if (UIManager* manager = self.get()) {
            manager->OnLoadAssetNeedUnloadCall(request, key, std::move(asset));
          } else if (auto owner = assets.lock()) {
            owner->Release(request->panelPath);  // nobody left to show it
          }
        });
    return;
  }

  std::shared_ptr<engine::Template> asset;
  try {
    asset = assets_->LoadTemplate(request->panelPath, assetName);
  } catch (const std::exception& e) {
    Discard(*request, nullptr, e.what());
    return;
  }
  ShowLoaded(*ctrl, request, assetName, asset);
}

void UIManager::OnLoadAssetNeedUnloadCall(const std::shared_ptr<PanelData>& request,
                                          const std::string& ctrlKey,
                                          std::shared_ptr<engine::Template> asset) {
  pending_.erase(ctrlKey);
  auto it = allCtrls.find(ctrlKey);
  if (it == allCtrls.end()) return;
  std::string name = ctrlKey.substr(0, ctrlKey.size() - std::string("Ctrl").size());
  ShowLoaded(*it->second, request, name + "Panel", asset);
}

void UIManager::ShowLoaded(BaseCtrl& ctrl, const std::shared_ptr<PanelData>& request,
                           const std::string& assetName,
                           const std::shared_ptr<engine::Template>& asset) {
  if (!asset) {
    Discard(*request, nullptr, "no template " + assetName);
    return;
  }
  engine::SceneObject* instance = nullptr;
  try {
    instance = asset->Instantiate(engine());
  } catch (const std::exception& e) {
    Discard(*request, nullptr, "template " + assetName + ": " + e.what());
    return;
  }
  if (instance == nullptr) {
    Discard(*request, nullptr, "template " + assetName + " was unloaded");
    return;
  }
  request->panel = instance;
  SetUIRoot(*instance);
  if (!ctrl.Init(request)) {
    Discard(*request, instance, "template " + assetName + " has no view its controller can use");
    return;
  }
  if (request->onLoaded) request->onLoaded(request->onLoadedPara);
}

void UIManager::Discard(const PanelData& request, engine::SceneObject* instance,
                        const std::string& why) {
  if (instance != nullptr) {
    instance->SetActive(false);  // gone from the screen now, destroyed at the end of the frame
    instance->scene().Destroy(*instance);
  }
  if (assets_) assets_->Release(request.panelPath);
  Util::LogError("cannot open the panel " + request.panelPath + ": " + why);
}

void UIManager::SetUIRoot(engine::SceneObject& panel) {
  const engine::Device& device = engine().device();
  engine::SceneObject* root = uiRoot.get();
  engine::ui::RectTransform::SetParent(panel, root, device, true);
  if (root != nullptr) panel.SetAsLastSibling();
  panel.transform().localScale = {1, 1, 1};
  engine::RectPlacement& rect = engine::ui::RectTransform::EnsureRect(panel);
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.offsetMax = {0, 0};
  rect.offsetMin = {0, 0};
}

void UIManager::ShowBox(bool isShowOk, ObjectCallback theOk, ObjectCallback theCancle,
                        engine::Variant content, engine::Variant parameter, bool theIsAsync,
                        ObjectCallback onLoaded) {
  (void)onLoaded;  // no caller gives one; the request's own stays unset
  auto request = std::make_shared<PanelData>();
  request->data =
      engine::VariantArray{WrapCallback(std::move(theOk)), std::move(content), std::move(parameter),
                           isShowOk, WrapCallback(std::move(theCancle))};
  request->isAsync = theIsAsync;
  Messenger::Broadcast<std::string, std::shared_ptr<PanelData>>(UIEvent::OpenPanel, kMessageBoxPath,
                                                                request);
}

void UIManager::ShowOkMessageBox(ObjectCallback theOk, engine::Variant content,
                                 engine::Variant parameter) {
  ShowBox(true, std::move(theOk), nullptr, std::move(content), std::move(parameter), false,
          nullptr);
}

void UIManager::ShowOkCancleMessageBox(ObjectCallback theOk, ObjectCallback theCancle,
                                       engine::Variant content, engine::Variant parameter) {
  ShowBox(false, std::move(theOk), std::move(theCancle), std::move(content), std::move(parameter),
          false, nullptr);
}

void UIManager::ShowOkMessageBoxAsync(ObjectCallback theOk, engine::Variant content,
                                      ObjectCallback onLoaded, engine::Variant parameter) {
  (void)onLoaded;
  ShowBox(true, std::move(theOk), nullptr, std::move(content), std::move(parameter), true, nullptr);
}

void UIManager::ShowOkCancleMessageBoxAsync(ObjectCallback theOk, ObjectCallback theCancle,
                                            engine::Variant content, ObjectCallback onLoaded,
                                            engine::Variant parameter) {
  (void)onLoaded;
  ShowBox(false, std::move(theOk), std::move(theCancle), std::move(content), std::move(parameter),
          true, nullptr);
}
