// A bundle file as the bundle manager opens it (engine/bundle): the archive, its index and its
// JSON entries, past a filler byte when the file does not start like an archive. Every asset
// it lists is then loaded as each asset type, text assets read, and templates built in a
// headless shell and run for a frame. A bad file fails with a reason and leaves nothing.

#include <optional>

#include "engine/asset/Sprite.h"
#include "engine/asset/Texture.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/DataAsset.h"
#include "engine/bundle/Template.h"
#include "engine/bundle/TextAsset.h"
#include "tests/fuzz/FuzzShell.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using engine::AssetType;

const AssetType kTypes[] = {
    AssetType::Of<engine::Object>(),
    AssetType::Of<engine::Texture>(),
    AssetType::Of<engine::Sprite>(),
    AssetType::Of<engine::TextAsset>(),
    AssetType::Of<engine::DataAsset>(),
    AssetType::Of<engine::Template>(),
    AssetType::Of<engine::AssetBundleManifest>(),
};

// Templates a script asks for are built one by one; a few per input keep each run short.
constexpr int kMaxBuilt = 8;

void LoadEverything(const engine::AssetBundle& bundle) {
  std::optional<fuzz::FuzzShell> shell;
  int built = 0;
  for (const std::string& name : bundle.GetAllAssetNames()) {
    fuzz::Check(bundle.Contains(name), "a listed asset is not in the bundle");
    bundle.GetAssetReferences(name);
    for (const AssetType& type : kTypes) {
      bundle.LoadAsset(name, type);
      for (const auto& asset : bundle.LoadAssetWithSubAssets(name, type))
        fuzz::Check(asset != nullptr && type.Matches(*asset), "a sub-asset of the wrong type");
    }
    std::shared_ptr<engine::Object> asset = bundle.LoadAsset(name, AssetType::Of<engine::Object>());
    fuzz::Check(asset != nullptr, "a listed asset does not load");
    if (auto text = std::dynamic_pointer_cast<engine::TextAsset>(asset)) {
      fuzz::Check(text->error().empty() || text->text().empty(),
                  "a text that failed to read is not empty");
    } else if (auto tree = std::dynamic_pointer_cast<engine::Template>(asset);
               tree && built++ < kMaxBuilt) {
      if (!shell) shell.emplace();
      shell->Build(*tree);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::ScratchFolder() / "bundle.assetpak";
  fuzz::WriteFile(file, fuzz::Bytes(data, size));
  uint64_t offset = size > 0 && data[0] != 'P' ? 1 : 0;
  engine::BundleOpenResult opened = engine::AssetBundle::LoadFromFile(file, offset);
  if (!opened) {
    fuzz::Check(!opened.error.empty(), "a bundle failed without a reason");
    return 0;
  }
  LoadEverything(*opened.bundle);
  opened.bundle->Unload(true);
  fuzz::Check(opened.bundle->GetAllAssetNames().empty(), "an unloaded bundle still lists assets");
  return 0;
}
