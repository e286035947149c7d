#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/AssetBundleInfo.h"
#include "assets/LoadAssetRequest.h"
#include "core/Manager.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetType.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"
#include "engine/scene/SceneObject.h"

namespace Norvane {

// The bundle manager: one record per open bundle with its reference count, the manifest's
// dependency lists, synchronous and asynchronous loads, batched and monitored releases,
// sprite assignment. Engine-owned; main thread only.
//
// Names: short names ("UI/Main", any case) become full names ("ui/main.assetpak");
// LoadAssetBundle, UnLoadAsset2 and UnLoadAssetBundle take full names. Every load takes
// one reference on the bundle's tree (one per path through the dependency lists); the
// comment of each load says who gives it back.
class ResourceManager : public Manager {
 public:
  void inject(const engine::Injector&) {}

  static ResourceManager* GetIns();

  void Awake() override;
  void Init() override;
  void OnDestroy() override;

  // Reference: the caller, with UnLoadAssetBundle or UnLoadAsset2.
  std::shared_ptr<engine::AssetBundle> LoadAssetBundle(const std::string& fullName);
  // Reference: the caller, with UnLoadAsset.
  std::shared_ptr<engine::Object> LoadAssetNeedUnLoad(const std::string& name,
                                                      const std::string& asset,
                                                      engine::AssetType type);
  // A new top-level copy of the template; reference: the caller, with UnLoadAsset.
  engine::SceneObject* LoadGameObjectNeedUnLoad(const std::string& name, const std::string& asset);
  // Reference: the batched release, 0 to 10 s later.
  std::shared_ptr<engine::Object> LoadAsset(const std::string& name, const std::string& asset,
                                            engine::AssetType type);
  std::vector<std::shared_ptr<engine::Object>> LoadMultiAsset(const std::string& name,
                                                              const std::string& asset,
                                                              engine::AssetType type);
  // A new copy carrying a release monitor, which gives the reference back.
  engine::SceneObject* LoadGameObject(const std::string& name, const std::string& asset);

  // Sprite assignment: the target (an interface image or a sprite renderer) shows the
  // sprite and its object's monitor holds the bundle's reference.
  void SetSprite(engine::Component* target, const std::string& name,
                 const std::string& spriteName);
  void SetMuiltSprite(engine::Component* target, const std::string& name,
                      const std::string& asset, int32_t index);

  // Asynchronous loads: the completion runs in a later frame, never inside the call.
  void LoadAssetAsync(const std::string& name, const std::string& asset, engine::AssetType type,
                      std::unique_ptr<IScriptFunction> func, engine::Variant para);
  void LoadAssetNeedUnloadAsync(const std::string& name, const std::string& asset,
                                engine::AssetType type, std::unique_ptr<IScriptFunction> func,
                                engine::Variant para);
  void LoadGameObjectAsync(const std::string& name, const std::string& asset,
                           std::unique_ptr<IScriptFunction> func, engine::Variant para);
  // Reference: the caller, with UnLoadAsset.
  void LoadAssetNeedUnloadAsyncForHost(const std::string& name, const std::string& asset,
                                       engine::AssetType type,
                                       std::function<void(LoadAssetRequest&)> callback,
                                       engine::Variant para);

  // Each gives back one reference on the bundle's tree.
  void UnLoadAsset(const std::string& name, bool isThorough);
  void UnLoadAsset2(const std::string& fullName, bool isThorough);
  void UnLoadAssetBundle(const std::string& fullName, bool isThorough);

  // The batched release (internal).
  void waitUnload(const std::string& fullName);

  static void ResetForTests();

 private:
  static engine::Ref<ResourceManager> inst;
};

}  // namespace Norvane
