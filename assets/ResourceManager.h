#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/AssetBundleInfo.h"
#include "assets/IScriptFunction2.h"
#include "assets/LoadAssetRequest.h"
#include "assets/internal/ManifestDependencies.h"
#include "core/Manager.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetType.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Sprite;
}

namespace Norvane {

class UIResMonitor;

// The bundle manager: one record per open bundle with its reference count, the manifest's
// dependency lists, synchronous and asynchronous loads, batched and monitored releases,
// sprite assignment. Engine-owned; main thread only.
//
// Names: short names ("UI/Main", any case) become full names ("ui/main.assetpak");
// LoadAssetBundle, UnLoadAsset2 and UnLoadAssetBundle take full names. Every load takes
// one reference on the bundle's tree (one per path through the dependency lists); the
// comment of each load says who gives it back. Empty names do nothing; names that are not
// safe relative paths are refused. A load that fails gives back what it took.
class ResourceManager : public Manager {
 public:
  // A load whose reference tree has more paths than kMaxTreePaths, or a path of more than
  // kMaxTreeDepth steps (a chain of 65 bundles has 64), is refused; a release walks no
  // deeper than the same depth, so whatever loaded is given back whole.
  static constexpr size_t kMaxTreePaths = size_t{1} << 20;
  static constexpr size_t kMaxTreeDepth = 64;

  ResourceManager() = default;

  void inject(const engine::Injector&) {}

  static ResourceManager* GetIns();
  // The full bundle name of a short one: lower case + ".assetpak" ("UI/Main" ->
  // "ui/main.assetpak").
  static std::string FullName(const std::string& name);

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
  // The asset's sub-assets of that type (a sliced picture's sprites); empty for none.
  // Reference: the batched release.
  std::vector<std::shared_ptr<engine::Object>> LoadMultiAsset(const std::string& name,
                                                              const std::string& asset,
                                                              engine::AssetType type);
  // A new copy carrying a release monitor, which gives the reference back.
  engine::SceneObject* LoadGameObject(const std::string& name, const std::string& asset);

  // Sprite assignment: the target (an interface image or a sprite renderer) shows the
  // sprite and its object's monitor holds the bundle's reference.
  void SetSprite(engine::Component* target, const std::string& name, const std::string& spriteName);
  void SetMuiltSprite(engine::Component* target, const std::string& name, const std::string& asset,
                      int32_t index);

  // Asynchronous loads: the completion runs in a later frame, never inside the call.
  // The function is called with (asset or copy, para) and released once.
  // Reference: the batched release, at completion.
  void LoadAssetAsync(const std::string& name, const std::string& asset, engine::AssetType type,
                      std::unique_ptr<IScriptFunction2> func, engine::Variant para);
  // Reference: the script, with UnLoadAsset.
  void LoadAssetNeedUnloadAsync(const std::string& name, const std::string& asset,
                                engine::AssetType type, std::unique_ptr<IScriptFunction2> func,
                                engine::Variant para);
  // Reference: the monitor put on the copy.
  void LoadGameObjectAsync(const std::string& name, const std::string& asset,
                           std::unique_ptr<IScriptFunction2> func, engine::Variant para);
  // Reference: the caller, with UnLoadAsset.
  void LoadAssetNeedUnloadAsyncForHost(const std::string& name, const std::string& asset,
                                       engine::AssetType type,
                                       std::function<void(LoadAssetRequest&)> callback,
                                       engine::Variant para);

  // Each gives back one reference on the bundle's tree.
  void UnLoadAsset(const std::string& name, bool isThorough);
  void UnLoadAsset2(const std::string& fullName, bool isThorough);
  void UnLoadAssetBundle(const std::string& fullName, bool isThorough);

  // The batched release (internal): hands one reference to the current window.
  void waitUnload(const std::string& fullName);

  // Among the manifest's bundles with variants, the one preferred by m_Variants.
  std::string RemapVariantName(const std::string& name) const;

  // The record of a full name, or null (for inspection; takes no reference).
  const AssetBundleInfo* FindRecord(const std::string& fullName) const;

  // Forgets the instance and the monitors' queue (tests only).
  static void ResetForTests();

  std::vector<std::string> m_Variants;
  std::shared_ptr<engine::AssetBundleManifest> manifest;
  std::shared_ptr<engine::AssetBundle> shared;
  std::shared_ptr<engine::AssetBundle> assetbundle;
  std::unordered_map<std::string, std::vector<std::string>> m_Dependencies;
  std::unordered_map<std::string, std::shared_ptr<AssetBundleInfo>> m_LoadedAssetBundles;
  std::string curResPath;
  std::string curResPathAsync;
  bool isPackRes = true;
  std::vector<std::string> waitUnloadAssets;
  bool curIsWaitting = false;
  std::unordered_map<std::string, std::list<LoadAssetRequest>> m_LoadRequests;

 private:
  using Completion = std::function<void(LoadAssetRequest&)>;
  using Record = std::shared_ptr<AssetBundleInfo>;
  using PathSet = std::unordered_set<std::string>;
  // A reference a routine took, on the record it took it on.
  struct Taken {
    std::string name;
    Record record;
  };

  void OnUpdataComplete();
  void UpdateMainfest(bool packRes);
  void ReleaseRes();

  // deps(X): the cached list, else the manifest's, stored.
  const std::vector<std::string>& Dependencies(const std::string& fullName);
  const std::vector<std::string>& ManifestList(const std::string& fullName) const;
  // False, with the error logged, when the name may not be loaded from `root`.
  bool CheckLoadable(const std::string& fullName, const std::string& root);
  // The size of a name's reference tree: its paths and the steps of its longest path,
  // both capped just past their limits.
  struct TreeSize {
    size_t paths = 0;
    size_t depth = 0;
  };
  // Why a measure stopped before the whole tree.
  enum class Stop { None, TooDeep, Cycle };
  // One rule for loads and releases: `depth` steps below the tree's root.
  static bool WithinDepth(size_t depth) { return depth <= kMaxTreeDepth; }
  // The tree's caps, answered from the measured sizes.
  bool WithinCaps(const std::string& fullName);
  // Measures each name once, adding up the sizes below it; stops at a name already on the
  // path or past the depth cap, measuring nothing on the path then.
  TreeSize MeasureTree(const std::string& fullName, PathSet& onPath, Stop& stop);
  // Counts the paths one by one as a load walks them (for trees with a cycle).
  size_t CountPaths(const std::string& fullName, PathSet& onPath, size_t depth);
  // Drops a cached list; the measured trees go too when the list was not the manifest's.
  void DropDependencies(const std::string& fullName);
  // Checks the name, then takes one reference on its tree; false when nothing was taken.
  bool Acquire(const std::string& fullName, std::shared_ptr<engine::AssetBundle>& bundle);
  // One reference on the tree; false when nothing was taken (the open failed). `failed` holds
  // the names whose open failed earlier in the same load: a name on many paths would fail the
  // same way on each, so it is not opened again (a tree may have a million paths).
  bool LoadTree(const std::string& fullName, PathSet& onPath, PathSet& failed,
                std::shared_ptr<engine::AssetBundle>& bundle);
  void UnLoadTree(const std::string& fullName, bool isThorough, PathSet& onPath);
  void Forget(const std::string& fullName, AssetBundleInfo& record, bool isThorough);

  // Asynchronous loads.
  void LoadAsset(const std::string& name, const std::string& asset, engine::AssetType type,
                 Completion completion, std::unique_ptr<IScriptFunction2> func,
                 engine::Variant para);
  void GetAllDependencies(const std::string& fullName, PathSet& onPath,
                          std::vector<std::string>& out);
  bool AddAsyncDependencies(const std::string& fullName,
                            std::shared_ptr<engine::AssetBundle>& bundle);
  engine::Routine OnLoadAsset(std::string fullName);
  engine::Routine OnLoadExistAssetAsync(LoadAssetRequest request);
  // Finishes the record's open once it is done (whoever sees it first); logs a failure.
  void FinishOpen(const std::string& fullName, AssetBundleInfo& record);
  bool IsCurrent(const Taken& taken) const;
  void GiveBack(const std::vector<Taken>& taken);
  void FailRequests(const std::string& fullName);
  static void Complete(LoadAssetRequest& request);
  void OnLoadAssetCall(LoadAssetRequest& request);
  void OnLoadAssetNeedUnloadCall(LoadAssetRequest& request);
  void OnLoadGameObjectCall(LoadAssetRequest& request);

  // Sprites and the batched release.
  static bool IsSpriteTarget(const engine::Component* target);
  UIResMonitor& SetSpriteSub(engine::Component* target, std::shared_ptr<engine::Sprite> sprite);
  engine::Routine DelayUnloadAsset();

  engine::SceneObject* Copy(const std::shared_ptr<engine::Object>& asset,
                            const std::string& fullName, const std::string& assetName);

  internal::ManifestDependencies checkedLists_;
  // Tree sizes by name, measured from the dependency lists as they are; kept while those
  // lists are (the manifest is read again, or a list cached from an earlier one is dropped).
  std::unordered_map<std::string, TreeSize> treeSizes_;
  bool initialized_ = false;
  // Counts root switches, so routines notice their records were dropped.
  uint64_t tableGeneration_ = 0;

  static engine::Ref<ResourceManager> inst;
};

}  // namespace Norvane
