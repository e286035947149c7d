/*
 * Builds interface panels from bundle templates and destroys them by name. CreatePanel loads the
 * template, copies it, places the copy under the root and then calls the script; ClosePanel
 * searches under the same root.
 */
#include "scripting/PanelManager.h"

#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/bundle/Template.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "scripting/binding/LuaFunction.h"

namespace Norvane {

// The reference is looked up again whenever it is empty, so a root that appears later is still
// found.
engine::SceneObject* PanelManager::Root() {
  if (!parent) parent = engine::Ref<engine::SceneObject>(scene().Find(kRootPath));
  return parent.get();
}

void PanelManager::CreatePanel(const std::string& name, const binding::LuaFunction& func) {
  // "Main/LoginPanel" gives "LoginPanel". Without a slash rfind returns npos, and npos + 1 is 0,
  // so the whole name is used.
  const std::string bundle = name.substr(name.rfind('/') + 1);
  ResourceManager* resources = resManager.get();
  // This and the other early returns leave func uncalled.
  if (resources == nullptr) return;
  auto asset = std::dynamic_pointer_cast<engine::Template>(
      resources->LoadAssetNeedUnLoad(bundle, name, engine::AssetType::Of<engine::Template>()));
  if (asset == nullptr) return;
  engine::SceneObject* copy = nullptr;
  try {
    copy = asset->Instantiate(engine());
  } catch (const engine::SceneFileError& e) {
    Util::LogError("CreatePanel: the template " + name + " does not build: " + e.what());
    return;
  }
  if (copy == nullptr) return;  // unloaded with its bundle

  const engine::Device& device = engine().device();
  copy->setName(bundle);
  copy->setLayer(kDefaultLayer);
  engine::ui::RectTransform::SetParent(*copy, Root(), device, true);
  // Scale and position are local values, so they are set after the parent they relate to.
  copy->transform().localScale = {1, 1, 1};
  if (copy->transform().rect)
    engine::ui::RectTransform::SetLocalPosition(*copy, device, {0, 0, 0});
  else
    copy->transform().localPosition = {0, 0, 0};

  // Called last, so the script receives a copy that is already named, parented and placed.
  if (func.alive()) func.Call(copy);
  if (Util::isLogOpen) Util::Log("CreatePanel::>> " + name + " " + asset->name() + " (Template)");
}

void PanelManager::ClosePanel(const std::string& name) {
  engine::SceneObject* root = Root();
  if (root == nullptr) return;
  if (engine::SceneObject* panel = root->FindChild(name + "Panel")) scene().Destroy(*panel);
}

}  // namespace Norvane
