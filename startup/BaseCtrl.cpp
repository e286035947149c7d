#include "startup/BaseCtrl.h"

#include "core/Util.h"
#include "engine/scene/Scene.h"
#include "startup/BaseWindow.h"

bool BaseCtrl::Init(std::shared_ptr<PanelData> request) {
  engine::SceneObject* panel = request ? request->panel.get() : nullptr;
  if (!SetView(panel ? panel->GetComponent<BaseWindow>() : nullptr)) return false;
  panelData = std::move(request);
  RegisterEvent();
  isOpened = true;
  Open();
  return true;
}

void BaseCtrl::Close() {
  if (!isOpened || !panelData) return;
  RemoveEvent();
  if (engine::SceneObject* panel = panelData->panel.get()) panel->scene().Destroy(*panel);
  if (resManager) resManager->Release(panelData->panelPath);
  if (Util::isLogOpen) Util::Log("~" + panelData->panelPath + " was destroy!");
  isOpened = false;
}
