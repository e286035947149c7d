/*
 * Fills a table of callbacks and hands it to Util, so that core code can reach these scene
 * operations without including their classes.
 */
#include "scripting/SceneHooks.h"

#include "assets/ResourceManager.h"
#include "core/Util.h"
#include "scripting/EffectScaler.h"
#include "scripting/SafeAreaUpdate.h"

void InstallSceneHooks() {
  Util::SceneHooks hooks;
  hooks.scaleEffect = &EffectScaler::ScaleEffect;
  hooks.addSafeAreaUpdater = [] { Halvern::SafeAreaUpdate::Add(); };
  hooks.removeSafeAreaUpdater = [] { Halvern::SafeAreaUpdate::Remove(); };
  hooks.loadQualityAsset = [](const std::string& bundle,
                              const std::string& asset) -> std::shared_ptr<engine::Object> {
    // The reference is kept for the rest of the process.
    Norvane::ResourceManager* resources = Norvane::ResourceManager::GetIns();
    // The manager is looked up at each call, not at installation; while there is none, the caller
    // gets null.
    if (resources == nullptr) return nullptr;
    return resources->LoadAssetNeedUnLoad(bundle, asset, engine::AssetType::Of<engine::Object>());
  };
  Util::SetSceneHooks(std::move(hooks));
}
