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
  Norvane::ResourceManager* manager = resManager_.get();
  if (manager == nullptr) return;
  // A bundle that failed to open left no record and holds no reference to give back.
  if (manager->FindRecord(Norvane::ResourceManager::FullName(bundle)) == nullptr) return;
  manager->UnLoadAsset(bundle, true);
}
