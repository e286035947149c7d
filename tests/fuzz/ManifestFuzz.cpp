// The manifest of a build (the manifest bundle's one asset) as the bundle manager reads it
// (assets/ResourceManager): parsed from the bundle, its dependency lists checked, then every
// bundle it names loaded with its dependency tree and released again. The package holds a few
// real bundles for the names to find; the others fail to open. Every load must give back all
// it took: no record stays open but the manifest's.

#include <unordered_set>
#include <vector>

#include "assets/ResourceManager.h"
#include "core/TimerManager.h"
#include "core/Util.h"
#include "engine/bundle/BundleFormat.h"
#include "tests/fuzz/FuzzShell.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/shellpack/BundleWriter.h"

namespace {

namespace fs = std::filesystem;

// Names a manifest may give that open: the seeds use them.
const std::vector<std::string> kPresent = {"a.assetpak", "b.assetpak", "ui/c.assetpak",
                                           "ui/d.assetpak"};
// Loads per input; a script loads the bundles it needs one by one.
constexpr size_t kMaxLoads = 32;
// The line the manager logs before each open.
constexpr const char* kOpening = "LoadFile::>> ";

std::string ContentBundle() {
  shellpack::BundleWriter w;
  w.AddTexture("atlas", 32, 32, {{"atlas_0", {0, 0, 16, 16}}});
  w.AddText("readme", "hello");
  return w.Finish(true);
}

// The bundles that open, written once per run.
void WritePresentBundles(const fs::path& root) {
  static bool written = false;
  if (written) return;
  for (const std::string& name : kPresent) {
    fs::create_directories((root / name).parent_path());
    fuzz::WriteFile(root / name, ContentBundle());
  }
  written = true;
}

struct ResetManager {
  ResetManager() { Norvane::ResourceManager::ResetForTests(); }
  ~ResetManager() { Norvane::ResourceManager::ResetForTests(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetManager reset;
  fuzz::FuzzShell shell;
  shell.engine().device().dataPath = (fuzz::ScratchFolder() / "package").string();
  shell.engine().device().persistentDataPath = (fuzz::ScratchFolder() / "data").string();
  const fs::path root = Util::AppContentPath();
  WritePresentBundles(root);
  fuzz::WriteFile(
      root / engine::BundleFormat::kManifestBundleName,
      fuzz::OneAssetBundle(engine::BundleFormat::kKindManifest,
                           engine::BundleFormat::kManifestAssetName, fuzz::Bytes(data, size)));

  auto& object = shell.scene().CreateObject("GameManager");
  object.AddComponent<TimerManager>();
  auto& manager = object.AddComponent<Norvane::ResourceManager>();
  std::vector<std::string> names = kPresent;
  if (manager.manifest) {
    std::vector<std::string> listed = manager.manifest->GetAllAssetBundles();
    names.insert(names.begin(), listed.begin(),
                 listed.begin() + static_cast<ptrdiff_t>(std::min(listed.size(), kMaxLoads)));
  }
  // A load opens each bundle once, and once more after each failed bundle that gave it back;
  // never once per path of its tree.
  std::unordered_set<std::string> known(names.begin(), names.end());
  if (manager.manifest)
    for (const std::string& name : manager.manifest->GetAllAssetBundles()) known.insert(name);
  const int maxOpens = static_cast<int>(known.size() * (known.size() + 1));
  for (const std::string& name : names) {
    shell.logs().Clear();
    if (manager.LoadAssetBundle(name) != nullptr) manager.UnLoadAssetBundle(name, true);
    fuzz::Check(shell.logs().Count(kOpening) <= maxOpens, "a load opened bundles once per path");
  }
  for (const auto& [name, record] : manager.m_LoadedAssetBundles)
    fuzz::Check(name == engine::BundleFormat::kManifestBundleName,
                "a bundle stayed open after its load was given back: " + name);
  return 0;
}
