#include "startup/ResourceManagerPanelAssets.h"

#include "engine/bundle/Template.h"
#include "startup/UIManager.h"

std::shared_ptr<PanelAssets> MakeResourceManagerPanelAssets(
    engine::Ref<Norvane::ResourceManager> resManager) {
  return std::make_shared<ResourceManagerPanelAssets>(std::move(resManager));
}

std::shared_ptr<engine::Template> ResourceManagerPanelAssets::LoadTemplate(
    const std::string& bundle, const std::string& asset) {
  Norvane::ResourceManager* manager = resManager_.get();
  if (manager == nullptr) return nullptr;
  return std::dynamic_pointer_cast<engine::Template>(
      manager->LoadAssetNeedUnLoad(bundle, asset, engine::AssetType::Of<engine::Template>()));
}

void ResourceManagerPanelAssets::LoadTemplateAsync(const std::string& bundle,
                                                   const std::string& asset, TemplateDone done) {
  Norvane::ResourceManager* manager = resManager_.get();
  if (manager == nullptr) return;
  manager->LoadAssetNeedUnloadAsyncForHost(
      bundle, asset, engine::AssetType::Of<engine::Template>(),
      [done = std::move(done)](Norvane::LoadAssetRequest& request) {
        done(std::dynamic_pointer_cast<engine::Template>(request.loadObj));
      },
      nullptr);
}

void ResourceManagerPanelAssets::Release(const std::string& bundle) {
  if (Norvane::ResourceManager* manager = resManager_.get()) manager->UnLoadAsset(bundle, true);
}
