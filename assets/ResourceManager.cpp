/*
 * Opens asset bundles with their manifest dependencies, counts references to them and hands out
 * assets, copies and sprites. Acquire checks a name, then LoadTree adds one reference per
 * dependency path; UnLoadTree walks the cached lists to take them back. A successful load
 * therefore needs one matching release, made by the caller, by the timed batch of waitUnload or
 * through a UIResMonitor. Asynchronous requests queue per bundle in m_LoadRequests and are served
 * by routines that share m_LoadedAssetBundles with the synchronous paths, so they check after a
 * wait that their records are still current.
 */
#include "assets/ResourceManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <exception>

#include "assets/UIResMonitor.h"
#include "core/AppConst.h"
#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/asset/Sprite.h"
#include "engine/bundle/AssetBundleRequest.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/Template.h"
#include "engine/io/SafePath.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"

namespace Norvane {

engine::Ref<ResourceManager> ResourceManager::inst;

namespace {

// Doubles as the manifest bundle's file name and its key in m_LoadedAssetBundles; it does not go
// through FullName.
const std::string kManifestKey(engine::BundleFormat::kManifestBundleName);

void Info(const std::string& line) {
  if (Util::isLogOpen) Util::Log(line);
}

// Extra detail behind an error line: the callers log the error itself without testing this flag.
void Reason(const std::string& reason) {
  if (Util::isWarningOpen && !reason.empty()) Util::LogWarning(reason);
}

// Content bundles start after their filler byte in zip mode; the manifest bundle never has one.
uint64_t ContentOffset() { return AppConst::assetBundleZipMode ? 1 : 0; }

// Calls the function with (first, second) when it is alive, and releases it whatever happens.
void CallAndRelease(std::unique_ptr<IScriptFunction2> function, const engine::Variant& first,
                    const engine::Variant& second) {
  if (!function) return;
  // The destructor releases the function even when Call throws. The guard is a local, so it is
  // destroyed before the parameter that owns the function and Release still reaches a live object.
  struct Releaser {
    IScriptFunction2& f;
    ~Releaser() { f.Release(); }
  } releaser{*function};
  if (function->IsAlive()) function->Call(first, second);
}

}  // namespace

// Turns a short name into the key used by the tables and the file path. Applying it twice appends
// the extension twice, so methods that take a fullName must be given the finished form.
std::string ResourceManager::FullName(const std::string& name) {
  std::string full = name;
  std::transform(full.begin(), full.end(), full.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return full + AppConst::ExtName;
}

ResourceManager* ResourceManager::GetIns() { return inst.get(); }

void ResourceManager::ResetForTests() {
  inst.reset();
  UIResMonitor::ResetForTests();
}

// Makes this instance the one GetIns returns; a later Awake of another instance replaces it.
void ResourceManager::Awake() {
  Manager::Awake();
  inst = this;
}

// Starts on the packaged content by passing true to UpdateMainfest; OnUpdataComplete moves to the
// data path later. The guard at the top also keeps the listener from being added twice.
void ResourceManager::Init() {
  if (initialized_) {
    // Repeating the set-up would forget the open bundles' records while they stay open.
    if (Util::isWarningOpen) Util::LogWarning("ResourceManager.Init: already set up, ignored");
    return;
  }
  initialized_ = true;
  Manager::Init();
  Messenger::AddListener(GameEvent2::OnUpdataComplete, this, &ResourceManager::OnUpdataComplete);
  m_LoadedAssetBundles.clear();
  m_Dependencies.clear();
  UpdateMainfest(true);
}

void ResourceManager::OnDestroy() {
  if (shared) {
    shared->Unload(true);
    shared.reset();
  }
  manifest.reset();
  Info("~ResourceManager was destroy");
}

// --- Manifest and root -------------------------------------------------------------------

void ResourceManager::UpdateMainfest(bool packRes) {
  // Checked lists and measured sizes belong to the manifest being replaced. m_Dependencies is kept
  // on purpose of the release walk: bundles still open must give back references along the lists
  // they were loaded with.
  checkedLists_ = {};
  treeSizes_.clear();
  // This branch leaves the two root paths as they are, and CheckLoadable refuses loads while a
  // root is empty.
  if (AppConst::IsUseEditorRes) {
    manifest.reset();
    Util::LogError("editor-resource mode: no bundle manifest, bundles have no dependencies");
    return;
  }
  // Finds a record when the manifest is re-read without a ReleaseRes before it; after ReleaseRes
  // the table is already empty.
  if (auto it = m_LoadedAssetBundles.find(kManifestKey); it != m_LoadedAssetBundles.end()) {
    if (it->second->m_AssetBundle) it->second->m_AssetBundle->Unload(true);
    m_LoadedAssetBundles.erase(it);
  }
  const std::string root = packRes ? Util::AppContentPath() : Util::DataPath();
  // The roots are set before the manifest is opened, so when that open fails bundles can still be
  // loaded from the new root, just without dependencies.
  curResPath = root;
  curResPathAsync = root;
  manifest.reset();
  assetbundle.reset();

  const std::string path = root + kManifestKey;
  engine::BundleOpenResult opened = engine::AssetBundle::LoadFromFile(path, 0);
  if (!opened) {
    Util::LogError("uri LoadFromFile error:" + path);
    Reason(opened.error);
    return;
  }
  assetbundle = opened.bundle;
  // This record keeps a count of 0. That does no harm to it because CheckLoadable and
  // UnLoadAssetBundle both refuse this key, so the counting code does not reach it.
  m_LoadedAssetBundles[kManifestKey] = std::make_shared<AssetBundleInfo>(assetbundle);
  manifest =
      assetbundle->LoadAsset<engine::AssetBundleManifest>(engine::BundleFormat::kManifestAssetName);
  if (!manifest) {
    Util::LogError("no bundle manifest in " + path + ": bundles have no dependencies");
    return;
  }
  std::vector<std::string> errors;
  // Dependency lookups read these extracted lists through ManifestList and do not ask the manifest
  // again.
  checkedLists_ = internal::ManifestDependencies(*manifest, errors);
  for (const std::string& error : errors) Util::LogError(error);
}

void ResourceManager::OnUpdataComplete() {
  // The first completion leaves the packaged phase and closes its bundles. Later ones skip this
  // block, so they re-read the manifest while content bundles stay open.
  if (isPackRes) {
    // Sent before ReleaseRes, so listeners run while the old bundles are still open.
    Messenger::Broadcast<>(GameEvent2::OnBeforeInitRes);
    ReleaseRes();
    isPackRes = false;
  }
  UpdateMainfest(false);
}

// Closes the bundles whatever their reference counts say, then empties the tables. Assets loaded
// from them must no longer be in use, because Unload is called with true.
void ResourceManager::ReleaseRes() {
  for (auto& [name, record] : m_LoadedAssetBundles) {
    std::shared_ptr<engine::AssetBundle> bundle = record->m_AssetBundle;
    // An open still in flight is finished now, so its bundle goes with the others.
    if (record->isDownloading && record->createRequest) {
      std::shared_ptr<engine::AssetBundle> got = record->createRequest->CompleteNow();
      // A synchronous load may already have stored the finished bundle in the record; the
      // comparison keeps it from being unloaded twice.
      if (got && got != bundle) got->Unload(true);
    }
    if (bundle) bundle->Unload(true);
  }
  m_Dependencies.clear();
  treeSizes_.clear();
  m_LoadedAssetBundles.clear();
  assetbundle.reset();
  // A suspended OnLoadAsset compares its own copy of this number when it resumes, and fails its
  // requests instead of working with the refilled table.
  ++tableGeneration_;
}

// --- Reference tree ----------------------------------------------------------------------

const std::vector<std::string>& ResourceManager::ManifestList(const std::string& fullName) const {
  return checkedLists_.Get(fullName);
}

// Caches the list on first use, also for a name without dependencies. A release then walks the
// list its load walked, even if the manifest was replaced in between.
const std::vector<std::string>& ResourceManager::Dependencies(const std::string& fullName) {
  auto it = m_Dependencies.find(fullName);
  if (it != m_Dependencies.end()) return it->second;
  return m_Dependencies.emplace(fullName, ManifestList(fullName)).first->second;
}

// Counts paths rather than distinct bundles, since a load adds one reference per path. If A lists
// B and C and both list D, then D is {1, 0}, B and C are {2, 1} each, and A is 1 + 2 + 2 = 5 paths
// with depth 2. D is then referenced twice.
ResourceManager::TreeSize ResourceManager::MeasureTree(const std::string& fullName, PathSet& onPath,
                                                       Stop& stop) {
  if (auto known = treeSizes_.find(fullName); known != treeSizes_.end()) return known->second;
  // onPath holds the names from the root down to the parent, so its size is the current depth.
  if (!WithinDepth(onPath.size())) {
    stop = Stop::TooDeep;
    return {};
  }
  onPath.insert(fullName);
  TreeSize size{1, 0};
  // References into m_Dependencies stay valid while other names are added.
  for (const std::string& entry : Dependencies(fullName)) {
    if (onPath.contains(entry)) {
      stop = Stop::Cycle;
      break;
    }
    TreeSize below = MeasureTree(entry, onPath, stop);
    if (stop != Stop::None) break;
    // Clamped to one above the cap: the sum cannot overflow on a heavily shared tree, yet still
    // reads as too large.
    size.paths = std::min(size.paths + below.paths, kMaxTreePaths + 1);
    size.depth = std::max(size.depth, below.depth + 1);
  }
  onPath.erase(fullName);
  // A walk that stopped early has counted just part of the tree, and caching that would let an
  // oversized tree pass later.
  if (stop == Stop::None) treeSizes_.emplace(fullName, size);
  return size;
}

// Counts the visits LoadTree would make when lists form a cycle. If A lists B and B lists A, A
// counts 1, B counts 1 and the inner A is skipped, giving 2. The result depends on the path taken
// to a name, so it is not put into treeSizes_.
size_t ResourceManager::CountPaths(const std::string& fullName, PathSet& onPath, size_t depth) {
  // Too deep is reported as over the path cap, so the caller needs one comparison for both limits.
  if (!WithinDepth(depth)) return kMaxTreePaths + 1;
  onPath.insert(fullName);
  size_t total = 1;
  for (const std::string& entry : Dependencies(fullName)) {
    if (onPath.contains(entry)) continue;
    total += CountPaths(entry, onPath, depth + 1);
    // Stops as soon as the answer is known, which bounds the work on trees with a huge number of
    // paths.
    if (total > kMaxTreePaths) break;
  }
  onPath.erase(fullName);
  return std::min(total, kMaxTreePaths + 1);
}

bool ResourceManager::WithinCaps(const std::string& fullName) {
  PathSet onPath;
  Stop stop = Stop::None;
  TreeSize size = MeasureTree(fullName, onPath, stop);
  switch (stop) {
    case Stop::None:
      // The path count may be the clamped value kMaxTreePaths + 1, which fails this test as
      // intended.
      return size.paths <= kMaxTreePaths && WithinDepth(size.depth);
    case Stop::TooDeep:
      // Any tree holding this one is too deep as well.
      treeSizes_.emplace(fullName, TreeSize{kMaxTreePaths + 1, kMaxTreeDepth + 1});
      // A later call finds the over-cap size stored above and is refused by the Stop::None case
      // without a new walk.
      return false;
    case Stop::Cycle:
      // Lists cached from an earlier manifest that close a cycle with the current ones: the
      // loads skip a name already on their path, so count as they walk.
      onPath.clear();
      return CountPaths(fullName, onPath, 0) <= kMaxTreePaths;
  }
  return false;
}

// Called when a name has no record any more, so its next load takes the list from the current
// manifest.
void ResourceManager::DropDependencies(const std::string& fullName) {
  auto it = m_Dependencies.find(fullName);
  if (it == m_Dependencies.end()) return;
  // A list cached from an earlier manifest gives way to the current one: trees change.
  if (it->second != ManifestList(fullName))
    treeSizes_.clear();
  else
    treeSizes_.erase(fullName);  // measured again when asked, so the table keeps no stray name
  m_Dependencies.erase(it);
}

bool ResourceManager::CheckLoadable(const std::string& fullName, const std::string& root) {
  // Comes before WithinCaps, which caches dependency lists: a refused name thus leaves no entry in
  // m_Dependencies. The manifest key is refused because its bundle is handled by UpdateMainfest
  // alone.
  if (root.empty() || fullName == kManifestKey || !engine::io::IsSafeRelativePath(fullName)) {
    Util::LogError("uri LoadFromFile error:" + root + fullName);
    return false;
  }
  if (!WithinCaps(fullName)) {
    Util::LogError("LoadAssetBundle error: the dependency tree of " + fullName + " has more than " +
                   std::to_string(kMaxTreePaths) + " paths or is deeper than " +
                   std::to_string(kMaxTreeDepth));
    return false;
  }
  return true;
}

bool ResourceManager::LoadTree(const std::string& fullName, PathSet& onPath, PathSet& failed,
                               std::shared_ptr<engine::AssetBundle>& bundle) {
  // An earlier path of this same load already failed to open the file; it is not tried and logged
  // again for the other paths that lead to it.
  if (failed.contains(fullName)) return false;
  const std::string path = curResPath + fullName;
  // Nothing below erases the list of a name on the current path, so the reference holds.
  const std::vector<std::string>& deps = Dependencies(fullName);
  onPath.insert(fullName);
  // Notes which dependencies really gained a reference, because the undo below must give back
  // those and no others.
  std::vector<char> took(deps.size(), 0);
  for (size_t i = 0; i < deps.size(); ++i) {
    // UnLoadTree has the same skip. It keeps cyclic lists finite and makes both walks visit the
    // same paths.
    if (onPath.contains(deps[i])) continue;
    std::shared_ptr<engine::AssetBundle> ignored;
    // A failed dependency is noted but does not stop this bundle from opening.
    took[i] = LoadTree(deps[i], onPath, failed, ignored);
  }

  // Looked up after the dependency pass, which can itself add and remove records. An open still in
  // flight is finished here; isDownloading stays set, so the routine waiting for it still settles
  // the record in FinishOpen.
  auto it = m_LoadedAssetBundles.find(fullName);
  if (it != m_LoadedAssetBundles.end() && it->second->isDownloading && it->second->createRequest)
    it->second->m_AssetBundle = it->second->createRequest->CompleteNow();
  if (it == m_LoadedAssetBundles.end()) {
    Info("LoadFile::>> " + path);
    engine::BundleOpenResult opened = engine::AssetBundle::LoadFromFile(path, ContentOffset());
    if (!opened) {
      Util::LogError("uri LoadFromFile error:" + path);
      Reason(opened.error);
      // Give back what the dependency pass took and keep nothing, so a later load retries.
      std::vector<std::string> entries = deps;
      for (size_t i = 0; i < entries.size(); ++i)
        if (took[i]) UnLoadTree(entries[i], false, onPath);
      // Dropped after the undo loop, as the list must not change while this name is being worked
      // on.
      DropDependencies(fullName);
      onPath.erase(fullName);
      failed.insert(fullName);
      return false;
    }
    it = m_LoadedAssetBundles.emplace(fullName, std::make_shared<AssetBundleInfo>(opened.bundle))
             .first;
  }
  onPath.erase(fullName);
  // Raised for a bundle that was already open as well, after its dependencies were raised again
  // above. A record whose open failed is counted too and yields a null bundle.
  ++it->second->m_ReferencedCount;
  bundle = it->second->m_AssetBundle;
  return true;
}

// Removes a record whose count has run out. Callers hold their own shared pointer to it, because
// the erase drops the table's pointer while the record parameter is still in use.
void ResourceManager::Forget(const std::string& fullName, AssetBundleInfo& record,
                             bool isThorough) {
  // The bundle is null when an asynchronous open failed; there is nothing to unload, but the
  // record must still go.
  if (record.m_AssetBundle)
    record.m_AssetBundle->Unload(isThorough);
  else
    Util::LogError("UnLoadAssetBundle error!!!" + fullName);
  const std::string name = fullName;  // the argument may live in the erased record's key
  m_LoadedAssetBundles.erase(name);
  DropDependencies(name);
  Info(name + " has been unloaded successfully");
}

// Gives back one reference per path, this bundle first and its dependencies after. With A listing
// B and C, both listing D, one release of A lowers D from 2 to 1 through B and from 1 to 0 through
// C, where it is closed.
void ResourceManager::UnLoadTree(const std::string& fullName, bool isThorough, PathSet& onPath) {
  // Releases are not preceded by CheckLoadable, so the recursion is bounded here.
  if (!WithinDepth(onPath.size())) {
    Util::LogError("UnLoadAssetBundle error: the dependency tree of " + fullName +
                   " is deeper than " + std::to_string(kMaxTreeDepth));
    return;
  }
  // A copy is taken because Forget drops the cached list before the loop below reads it.
  std::vector<std::string> deps;
  if (auto cached = m_Dependencies.find(fullName); cached != m_Dependencies.end()) {
    deps = cached->second;
  } else {
    // Without a cached list the current manifest is the best remaining source of names.
    deps = ManifestList(fullName);
    Util::LogError("UnLoadDependencies error:" + fullName);
  }
  auto it = m_LoadedAssetBundles.find(fullName);
  // Nothing is held under this name, so its dependencies are left alone as well.
  if (it == m_LoadedAssetBundles.end()) {
    DropDependencies(fullName);
    return;
  }
  // Keeps the record alive through Forget, which erases the table's pointer to it.
  Record record = it->second;
  if (--record->m_ReferencedCount <= 0) Forget(fullName, *record, isThorough);
  onPath.insert(fullName);
  // Runs even when this bundle stays open, since the load being undone raised the dependencies
  // too.
  for (const std::string& entry : deps)
    if (!onPath.contains(entry)) UnLoadTree(entry, isThorough, onPath);
  onPath.erase(fullName);
}

// --- Loads and releases ------------------------------------------------------------------

bool ResourceManager::Acquire(const std::string& fullName,
                              std::shared_ptr<engine::AssetBundle>& bundle) {
  // False means no reference was taken and nothing is owed. True means the caller owes one
  // release, even when bundle comes back null because the record's open had failed.
  if (fullName.empty() || !CheckLoadable(fullName, curResPath)) return false;
  PathSet onPath, failed;
  return LoadTree(fullName, onPath, failed, bundle);
}

// Expects a full name with its extension. When the load succeeds, the reference stays with the
// caller, who returns it through UnLoadAssetBundle.
std::shared_ptr<engine::AssetBundle> ResourceManager::LoadAssetBundle(const std::string& fullName) {
  std::shared_ptr<engine::AssetBundle> bundle;
  Acquire(fullName, bundle);
  return bundle;
}

void ResourceManager::UnLoadAssetBundle(const std::string& fullName, bool isThorough) {
  if (fullName.empty()) return;
  if (fullName == kManifestKey) {
    // The manifest bundle stays open for the whole phase.
    Util::LogError("UnLoadAssetBundle error!!!" + fullName);
    return;
  }
  PathSet onPath;
  UnLoadTree(fullName, isThorough, onPath);
}

void ResourceManager::UnLoadAsset(const std::string& name, bool isThorough) {
  if (name.empty()) return;
  UnLoadAsset2(FullName(name), isThorough);
}

// Takes the full name, whereas UnLoadAsset takes the short one. The count before and after shows
// in the log whether the release closed anything or just lowered references.
void ResourceManager::UnLoadAsset2(const std::string& fullName, bool isThorough) {
  if (fullName.empty()) return;
  Info(std::to_string(m_LoadedAssetBundles.size()) + " assetbundle(s) in memory before unloading " +
       fullName);
  UnLoadAssetBundle(fullName, isThorough);
  Info(std::to_string(m_LoadedAssetBundles.size()) + " assetbundle(s) in memory after unloading " +
       fullName);
}

// Leaves the reference with the caller until UnLoadAsset, also when the bundle opened but the
// asset was not found in it.
std::shared_ptr<engine::Object> ResourceManager::LoadAssetNeedUnLoad(const std::string& name,
                                                                     const std::string& asset,
                                                                     engine::AssetType type) {
  if (name.empty()) return nullptr;
  std::shared_ptr<engine::AssetBundle> bundle = LoadAssetBundle(FullName(name));
  return bundle ? bundle->LoadAsset(asset, type) : nullptr;
}

engine::SceneObject* ResourceManager::LoadGameObjectNeedUnLoad(const std::string& name,
                                                               const std::string& asset) {
  if (name.empty()) return nullptr;
  std::shared_ptr<engine::Object> found =
      LoadAssetNeedUnLoad(name, asset, engine::AssetType::Of<engine::Template>());
  // The reference stays with the caller, who gives it back with UnLoadAsset as always.
  return Copy(found, FullName(name), asset);
}

std::shared_ptr<engine::Object> ResourceManager::LoadAsset(const std::string& name,
                                                           const std::string& asset,
                                                           engine::AssetType type) {
  if (name.empty()) return nullptr;
  const std::string fullName = FullName(name);
  std::shared_ptr<engine::AssetBundle> bundle;
  if (!Acquire(fullName, bundle)) return nullptr;
  // Acquire counted a record that has no bundle, so the reference must be returned before leaving.
  if (!bundle) {
    UnLoadAsset2(fullName, false);
    return nullptr;
  }
  std::shared_ptr<engine::Object> found = bundle->LoadAsset(asset, type);
  // The release is put off, so another load of this bundle within the delay finds it open. One
  // entry is queued per load, which keeps the counts balanced.
  waitUnload(fullName);
  return found;
}

std::vector<std::shared_ptr<engine::Object>> ResourceManager::LoadMultiAsset(
    const std::string& name, const std::string& asset, engine::AssetType type) {
  if (name.empty()) return {};
  const std::string fullName = FullName(name);
  std::shared_ptr<engine::AssetBundle> bundle;
  if (!Acquire(fullName, bundle)) return {};
  if (!bundle) {
    UnLoadAsset2(fullName, false);
    return {};
  }
  std::vector<std::shared_ptr<engine::Object>> found = bundle->LoadAssetWithSubAssets(asset, type);
  // The same timed release as in LoadAsset, so the caller owes nothing for the returned assets.
  waitUnload(fullName);
  return found;
}

engine::SceneObject* ResourceManager::LoadGameObject(const std::string& name,
                                                     const std::string& asset) {
  if (name.empty()) return nullptr;
  const std::string fullName = FullName(name);
  std::shared_ptr<engine::AssetBundle> bundle;
  if (!Acquire(fullName, bundle)) return nullptr;
  engine::SceneObject* copy =
      bundle ? Copy(bundle->LoadAsset(asset, engine::AssetType::Of<engine::Template>()), fullName,
                    asset)
             : nullptr;
  if (copy == nullptr) {
    // No copy exists to hold the reference, so it goes back at once instead of through the timed
    // batch. This covers a missing bundle, a missing template and a failed build.
    UnLoadAsset2(fullName, true);
    return nullptr;
  }
  // From here the reference belongs to the monitor on the copy, which is why this method does not
  // give it back.
  copy->AddComponent<UIResMonitor>().assetBundleName = fullName;
  return copy;
}

// Instantiates a template and turns failures into an error line and null. It leaves the reference
// counts alone, so the caller decides what happens to the reference on failure.
engine::SceneObject* ResourceManager::Copy(const std::shared_ptr<engine::Object>& asset,
                                           const std::string& fullName,
                                           const std::string& assetName) {
  // The cast yields null for a null asset as well as for one of another type, so both end in the
  // same error.
  auto found = std::dynamic_pointer_cast<engine::Template>(asset);
  if (!found) {
    Util::LogError("LoadGameObject error: no template " + assetName + " in " + fullName);
    return nullptr;
  }
  try {
    engine::SceneObject* copy = found->Instantiate(engine(), nullptr);
    if (copy == nullptr)
      Util::LogError("LoadGameObject error: template " + assetName + " of " + fullName +
                     " was unloaded");
    return copy;
  } catch (const std::exception& e) {
    Util::LogError("LoadGameObject error: template " + assetName + " of " + fullName +
                   " does not build: " + e.what());
    return nullptr;
  }
}

// --- Variants and inspection -------------------------------------------------------------

std::string ResourceManager::RemapVariantName(const std::string& name) const {
  if (!manifest) return name;
  const std::vector<std::string> variants = manifest->GetAllAssetBundlesWithVariant();
  if (std::find(variants.begin(), variants.end(), name) == variants.end()) return name;
  // Splits off the base and the text between the first and second dot: "icon.hd.x" gives "icon"
  // and "hd", while "icon" gives an empty variant. Without a second dot next is npos, and substr
  // limits the oversized length to the end of the string.
  auto split = [](const std::string& text) {
    size_t dot = text.find('.');
    if (dot == std::string::npos) return std::pair<std::string, std::string>(text, "");
    size_t next = text.find('.', dot + 1);
    return std::pair<std::string, std::string>(text.substr(0, dot),
                                               text.substr(dot + 1, next - dot - 1));
  };
  const std::string base = split(name).first;
  // A lower position in m_Variants wins. With m_Variants {"hd", "sd"} and the name "icon.sd",
  // candidate "icon.sd" scores 1 and "icon.hd" scores 0, so "icon.hd" is returned. If no
  // candidate's variant is listed, the name comes back unchanged.
  size_t best = SIZE_MAX;
  std::string chosen = name;
  for (const std::string& candidate : variants) {
    auto [candidateBase, variant] = split(candidate);
    if (candidateBase != base) continue;
    auto at = std::find(m_Variants.begin(), m_Variants.end(), variant);
    if (at == m_Variants.end()) continue;
    size_t index = static_cast<size_t>(at - m_Variants.begin());
    if (index < best) {
      best = index;
      chosen = candidate;
    }
  }
  return chosen;
}

// The pointer is guaranteed only while the record stays in the table; a release or a root switch
// can end that.
const AssetBundleInfo* ResourceManager::FindRecord(const std::string& fullName) const {
  auto it = m_LoadedAssetBundles.find(fullName);
  return it == m_LoadedAssetBundles.end() ? nullptr : it->second.get();
}

// --- Batched release ---------------------------------------------------------------------

void ResourceManager::waitUnload(const std::string& fullName) {
  waitUnloadAssets.push_back(fullName);
  // One routine serves the whole batch. A name added while it is waiting joins that batch, so it
  // may be released after less than the full delay.
  if (curIsWaitting) return;
  curIsWaitting = true;
  StartRoutine(DelayUnloadAsset());
}

engine::Routine ResourceManager::DelayUnloadAsset() {
  co_await engine::WaitSeconds{AppConst::DelayWaitUnloadAssetTime};
  // The length is read again for every name.
  for (size_t i = 0; i < waitUnloadAssets.size(); ++i) {
    // Copied because an append during the release could reallocate the vector and move its
    // strings.
    const std::string name = waitUnloadAssets[i];
    UnLoadAssetBundle(name, false);
  }
  // There is no suspension between the end of the loop and the flag below, so no name can slip in
  // and be cleared unreleased.
  waitUnloadAssets.clear();
  curIsWaitting = false;
}

// --- Sprites -----------------------------------------------------------------------------

bool ResourceManager::IsSpriteTarget(const engine::Component* target) {
  if (target == nullptr || target->IsDestroyed() || target->isBeingDestroyed() ||
      target->gameObject().isBeingDestroyed())
    return false;
  return dynamic_cast<const engine::ui::Image*>(target) != nullptr ||
         dynamic_cast<const engine::ui::SpriteRenderer*>(target) != nullptr;
}

void ResourceManager::SetSprite(engine::Component* target, const std::string& name,
                                const std::string& spriteName) {
  if (name.empty()) return;
  // Checked before Acquire, so a refused target leaves no reference to return.
  if (!IsSpriteTarget(target)) {
    Util::LogError("SetSprite error: the target is not a live image or sprite renderer");
    return;
  }
  const std::string fullName = FullName(name);
  std::shared_ptr<engine::AssetBundle> bundle;
  if (!Acquire(fullName, bundle)) return;
  auto sprite =
      bundle ? bundle->LoadAsset<engine::Sprite>(spriteName) : std::shared_ptr<engine::Sprite>();
  if (!sprite) {
    // The local bundle pointer stays valid after this release and is used below just to tell a
    // missing sprite from a missing bundle.
    UnLoadAsset2(fullName, true);
    if (bundle)
      Util::LogError("assetname not exist:abname:" + fullName + "-assetname:" + spriteName);
    return;
  }
  // Must follow SetSpriteSub, which lets the monitor give back the bundle it named before; setting
  // the name first would make it release the new one.
  SetSpriteSub(target, std::move(sprite)).assetBundleName = fullName;
}

void ResourceManager::SetMuiltSprite(engine::Component* target, const std::string& name,
                                     const std::string& asset, int32_t index) {
  if (name.empty()) return;
  if (!IsSpriteTarget(target)) {
    Util::LogError("SetMuiltSprite error: the target is not a live image or sprite renderer");
    return;
  }
  const std::string fullName = FullName(name);
  std::shared_ptr<engine::AssetBundle> bundle;
  if (!Acquire(fullName, bundle)) return;
  std::vector<std::shared_ptr<engine::Object>> sprites;
  if (bundle)
    sprites = bundle->LoadAssetWithSubAssets(asset, engine::AssetType::Of<engine::Sprite>());
  // The index counts from 0, so three sprites allow 0 to 2. A missing bundle leaves the list empty
  // and index 0 fails as well.
  if (index < 0 || static_cast<size_t>(index) >= sprites.size()) {
    UnLoadAsset2(fullName, true);
    if (bundle)
      Util::LogError("assetname not exist:abname:" + fullName + "-assetname:" + asset + "-index" +
                     std::to_string(index));
    return;
  }
  // The static cast relies on the sprite type passed to LoadAssetWithSubAssets above.
  auto sprite = std::static_pointer_cast<engine::Sprite>(sprites[static_cast<size_t>(index)]);
  SetSpriteSub(target, std::move(sprite)).assetBundleName = fullName;
}

// Needs a target that IsSpriteTarget accepted: for any other component the reference cast below
// throws std::bad_cast. The caller must set assetBundleName on the returned monitor.
UIResMonitor& ResourceManager::SetSpriteSub(engine::Component* target,
                                            std::shared_ptr<engine::Sprite> sprite) {
  if (auto* image = dynamic_cast<engine::ui::Image*>(target))
    image->sprite = std::move(sprite);
  else
    dynamic_cast<engine::ui::SpriteRenderer&>(*target).sprite = std::move(sprite);
  // The new sprite is shown and its reference taken before the previous one goes back.
  engine::SceneObject& object = target->gameObject();
  // When old and new sprite share a bundle, Acquire has raised its count from 1 to 2 and
  // UnloadAsset lowers it to 1, so the bundle stays open. The opposite order would reach 0 and
  // close it.
  if (UIResMonitor* monitor = object.GetComponent<UIResMonitor>()) {
    monitor->UnloadAsset();
    return *monitor;
  }
  return object.AddComponent<UIResMonitor>();
}

// --- Asynchronous loads ------------------------------------------------------------------

void ResourceManager::LoadAssetAsync(const std::string& name, const std::string& asset,
                                     engine::AssetType type, std::unique_ptr<IScriptFunction2> func,
                                     engine::Variant para) {
  // OnLoadAssetCall queues the timed release, so the script owes nothing afterwards.
  LoadAsset(
      name, asset, type, [this](LoadAssetRequest& r) { OnLoadAssetCall(r); }, std::move(func),
      std::move(para));
}

void ResourceManager::LoadAssetNeedUnloadAsync(const std::string& name, const std::string& asset,
                                               engine::AssetType type,
                                               std::unique_ptr<IScriptFunction2> func,
                                               engine::Variant para) {
  // Differs from LoadAssetAsync in the completion, which leaves the reference with the caller to
  // return through UnLoadAsset.
  LoadAsset(
      name, asset, type, [this](LoadAssetRequest& r) { OnLoadAssetNeedUnloadCall(r); },
      std::move(func), std::move(para));
}

void ResourceManager::LoadGameObjectAsync(const std::string& name, const std::string& asset,
                                          std::unique_ptr<IScriptFunction2> func,
                                          engine::Variant para) {
  // The script function receives a copy instead of the template, and that copy's monitor holds the
  // reference.
  LoadAsset(
      name, asset, engine::AssetType::Of<engine::Template>(),
      [this](LoadAssetRequest& r) { OnLoadGameObjectCall(r); }, std::move(func), std::move(para));
}

// The callback receives the request itself and reads loadObj from it. No release is made on its
// behalf, so the host returns the reference.
void ResourceManager::LoadAssetNeedUnloadAsyncForHost(
    const std::string& name, const std::string& asset, engine::AssetType type,
    std::function<void(LoadAssetRequest&)> callback, engine::Variant para) {
  LoadAsset(name, asset, type, std::move(callback), nullptr, std::move(para));
}

// Common start of the asynchronous forms. A refused name or a bundle that does not open ends the
// request without running its completion; a script function is then released uncalled.
void ResourceManager::LoadAsset(const std::string& name, const std::string& asset,
                                engine::AssetType type, Completion completion,
                                std::unique_ptr<IScriptFunction2> func, engine::Variant para) {
  // A request dropped on the way releases its script function.
  LoadAssetRequest request;
  request.assetType = type;
  request.assetName = asset;
  request.luaFunc = std::move(func);
  request.sharpFunc2 = std::move(completion);
  request.para = std::move(para);
  if (name.empty()) return;
  const std::string fullName = FullName(name);
  request.abName = fullName;
  if (!CheckLoadable(fullName, curResPathAsync)) return;

  auto record = m_LoadedAssetBundles.find(fullName);
  // A missing bundle and one still being opened are treated alike. Requests for the same name
  // share one list and one routine.
  if (record == m_LoadedAssetBundles.end() || record->second->isDownloading) {
    if (auto list = m_LoadRequests.find(fullName); list != m_LoadRequests.end()) {
      list->second.push_back(std::move(request));
      return;
    }
    // Without a list the bundle is either absent or being opened as some other bundle's
    // dependency. The list is stored before the routine starts, because OnLoadAsset finds its
    // requests by name.
    m_LoadRequests[fullName].push_back(std::move(request));
    StartRoutine(OnLoadAsset(fullName));
    return;
  }
  // The bundle is already recorded as open, so this request gets a routine of its own that owns
  // it.
  StartRoutine(OnLoadExistAssetAsync(std::move(request)));
}

// Flattens the tree with dependencies first and one entry per path. If A lists B and C and both
// list D, the result is D, B, D, C, A: the repeated D stands for its two references. The requested
// name comes last, which OnLoadAsset relies on.
void ResourceManager::GetAllDependencies(const std::string& fullName, PathSet& onPath,
                                         std::vector<std::string>& out) {
  onPath.insert(fullName);
  for (const std::string& entry : Dependencies(fullName))
    if (!onPath.contains(entry)) GetAllDependencies(entry, onPath, out);
  onPath.erase(fullName);
  out.push_back(fullName);
}

bool ResourceManager::AddAsyncDependencies(const std::string& fullName,
                                           std::shared_ptr<engine::AssetBundle>& bundle) {
  // One more reference on the tree, as a synchronous load takes it: an entry whose open
  // is still running is finished at once and a missing one opened, so no asset is ever
  // loaded from a bundle that is not open.
  return Acquire(fullName, bundle);
}

// Compares the record and not just the name, since the bundle may have been dropped and loaded
// anew while a routine was suspended. The new record holds none of that routine's references.
bool ResourceManager::IsCurrent(const Taken& taken) const {
  auto it = m_LoadedAssetBundles.find(taken.name);
  return it != m_LoadedAssetBundles.end() && it->second == taken.record;
}

void ResourceManager::FinishOpen(const std::string& fullName, AssetBundleInfo& record) {
  // Several routines can wait for the same open; the first to resume settles the record and the
  // others stop here.
  if (!record.isDownloading) return;
  std::shared_ptr<engine::AssetBundleCreateRequest> request = std::move(record.createRequest);
  record.createRequest.reset();
  record.isDownloading = false;
  // A bundle that a synchronous load stored in the record is kept, so the request is asked just
  // when none is there.
  if (!record.m_AssetBundle && request) record.m_AssetBundle = request->assetBundle();
  if (!record.m_AssetBundle) {
    Util::LogError("OnAsyncLoadAssetBundle--->>>" + fullName + " error!!!");
    if (request) Reason(request->error());
  }
}

// Undoes the counts from the list of what was taken rather than through UnLoadTree, because a
// routine that broke off may hold references on part of the tree. Walking backwards releases a
// bundle before its dependencies.
void ResourceManager::GiveBack(const std::vector<Taken>& taken) {
  // Only records still in the table: anything dropped since holds nothing of ours.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    if (!IsCurrent(*it)) continue;
    Record record = it->record;
    if (--record->m_ReferencedCount <= 0) Forget(it->name, *record, false);
  }
}

// Ends the requests waiting for this bundle without calling their functions. With the list gone,
// the next LoadAsset for the name starts a new attempt.
void ResourceManager::FailRequests(const std::string& fullName) {
  if (auto list = m_LoadRequests.find(fullName); list != m_LoadRequests.end()) {
    for (LoadAssetRequest& request : list->second) request.ReleaseFunction();
    m_LoadRequests.erase(list);
  }
  Util::LogError("FaildOnAsyncLoadAsset--->>>" + fullName);
}

// Opens the flattened tree entry by entry, waits for entries others are opening, then serves the
// queued requests in order. The name is taken by value because the routine outlives the caller's
// string.
engine::Routine ResourceManager::OnLoadAsset(std::string fullName) {
  const uint64_t generation = tableGeneration_;
  std::vector<std::string> list;
  {
    PathSet onPath;
    GetAllDependencies(fullName, onPath, list);
  }

  std::vector<Taken> taken;
  taken.reserve(list.size());
  for (const std::string& entry : list) {
    // The tables were emptied during a wait. Leaving early makes the opened test below fail, and
    // the requests are ended there.
    if (generation != tableGeneration_) break;
    if (auto it = m_LoadedAssetBundles.find(entry); it != m_LoadedAssetBundles.end()) {
      // Counted now even if the entry is still opening; the second loop does the waiting.
      ++it->second->m_ReferencedCount;
      taken.push_back({entry, it->second});
      continue;
    }
    auto record = std::make_shared<AssetBundleInfo>();
    record->isDownloading = true;
    record->m_ReferencedCount = 1;
    // Entered with its reference before the wait, so other loads find the open in flight and share
    // it instead of opening the file again.
    m_LoadedAssetBundles.emplace(entry, record);
    taken.push_back({entry, record});
    record->createRequest =
        engine::AssetBundle::LoadFromFileAsync(engine(), curResPathAsync + entry, ContentOffset());
    engine::WaitOperation wait(record->createRequest);
    co_await wait;
    // Other code ran during the wait, so the record may have left the table.
    if (IsCurrent(taken.back())) {
      FinishOpen(entry, *record);
    } else {
      // Dropped while opening (the root switch, or released to zero): nothing keeps it.
      std::shared_ptr<engine::AssetBundle> got =
          record->createRequest ? record->createRequest->assetBundle() : record->m_AssetBundle;
      if (got) got->Unload(true);
      record->createRequest.reset();
      record->m_AssetBundle.reset();
      record->isDownloading = false;
      Util::LogError("OnAsyncLoadAssetBundle--->>>" + entry + " error!!!");
    }
  }

  // Entries another routine is still opening are waited for.
  for (const Taken& t : taken) {
    // The conditions are tested again after a wait, since another routine may meanwhile have
    // settled the record or dropped it.
    while (generation == tableGeneration_ && IsCurrent(t) && t.record->isDownloading &&
           t.record->createRequest) {
      if (!t.record->createRequest->IsDone()) {
        engine::WaitOperation wait(t.record->createRequest);
        co_await wait;
        continue;
      }
      FinishOpen(t.name, *t.record);
    }
  }

  // Success depends on the requested bundle alone; a dependency that failed to open has been
  // logged but does not stop the requests.
  const bool opened = generation == tableGeneration_ && !taken.empty() &&
                      taken.back().name == fullName && IsCurrent(taken.back()) &&
                      taken.back().record->m_AssetBundle;
  if (!opened) {
    GiveBack(taken);
    FailRequests(fullName);
    co_return;
  }
  auto requests = m_LoadRequests.find(fullName);
  if (requests == m_LoadRequests.end()) {
    Util::LogError("OnAsyncLoadAsset--->>>" + fullName +
                   " !m_LoadRequests.TryGetValue(abName, out list)");
    GiveBack(taken);
    co_return;
  }

  // Requests appended while this runs are served too; the list's nodes stay put.
  std::list<LoadAssetRequest>& waiting = requests->second;
  for (auto request = waiting.begin(); request != waiting.end(); ++request) {
    std::shared_ptr<engine::AssetBundle> bundle;
    // The first request uses the references taken while opening and the later ones take their own,
    // because a completion passes on or returns exactly one. Three waiting requests thus put three
    // references on the bundle.
    if (request == waiting.begin()) {
      bundle = taken.back().record->m_AssetBundle;
    } else {
      const bool took = AddAsyncDependencies(fullName, bundle);
      if (!bundle) {
        // A null bundle can still have been counted, and took tells whether there is a reference
        // to return.
        if (took) UnLoadAssetBundle(fullName, false);
        request->ReleaseFunction();
        continue;
      }
    }
    std::shared_ptr<engine::AssetBundleRequest> load =
        bundle->LoadAssetAsync(engine(), request->assetName, request->assetType);
    engine::WaitOperation wait(load);
    co_await wait;
    request->loadObj = load->asset();
    Complete(*request);
  }
  // Destroys the served requests, which releases any script function they still hold. Erasing by
  // name avoids relying on an iterator kept across the waits.
  m_LoadRequests.erase(fullName);
}

// Owns its request, so the early returns destroy it and thereby release the script function
// uncalled.
engine::Routine ResourceManager::OnLoadExistAssetAsync(LoadAssetRequest request) {
  std::shared_ptr<engine::AssetBundle> bundle;
  // Takes the reference anew, because the bundle seen by LoadAsset may have changed before this
  // runs. LoadTree opens it again if it is gone.
  if (!Acquire(request.abName, bundle)) co_return;
  if (!bundle) {
    // A record whose open failed: the reference goes back at once.
    UnLoadAssetBundle(request.abName, false);
    co_return;
  }
  std::shared_ptr<engine::AssetBundleRequest> load =
      bundle->LoadAssetAsync(engine(), request.assetName, request.assetType);
  engine::WaitOperation wait(load);
  co_await wait;
  request.loadObj = load->asset();
  Complete(request);
}

void ResourceManager::Complete(LoadAssetRequest& request) {
  if (!request.sharpFunc2) return;
  // Moved out first, so a request cannot be completed twice and the callable stays alive in a
  // local while it runs.
  Completion completion = std::move(request.sharpFunc2);
  request.sharpFunc2 = nullptr;
  try {
    completion(request);
  } catch (const std::exception& e) {
    // One failing completion does not keep the requests behind it from being served.
    Util::Write(engine::LogType::Exception,
                "load completion of " + request.abName + " failed: " + e.what());
  }
}

void ResourceManager::OnLoadAssetCall(LoadAssetRequest& request) {
  // Queued before the call, so the reference is returned even if the script function throws, and
  // the delay keeps the bundle open during the call.
  waitUnload(request.abName);
  CallAndRelease(std::move(request.luaFunc), engine::Variant(request.loadObj), request.para);
}

void ResourceManager::OnLoadAssetNeedUnloadCall(LoadAssetRequest& request) {
  // loadObj may be null when the asset was not found; the function is still called and the
  // reference still has to be returned.
  CallAndRelease(std::move(request.luaFunc), engine::Variant(request.loadObj), request.para);
}

void ResourceManager::OnLoadGameObjectCall(LoadAssetRequest& request) {
  // Copy logs a failure and returns null, after which the reference is released below and the
  // function is called with an empty value, so the script learns that no object came.
  engine::SceneObject* copy = Copy(request.loadObj, request.abName, request.assetName);
  if (copy != nullptr)
    copy->AddComponent<UIResMonitor>().assetBundleName = request.abName;
  else
    UnLoadAsset2(request.abName, true);  // no copy to hold the reference
  engine::Variant shown =
      copy ? engine::Variant(engine::Ref<engine::Object>(copy)) : engine::Variant();
  CallAndRelease(std::move(request.luaFunc), shown, request.para);
}

}  // namespace Norvane
