// A bundle file as the bundle manager opens it (engine/bundle): the archive, its index and its
// JSON entries, past a filler byte when the file does not start like an archive. Every asset
// it lists is then loaded as each asset type, text assets read, and templates built in a
// headless shell and run for a frame. A bad file fails with a reason and leaves nothing.
// Entry checksums make a mutated archive fail early, so an input that is no archive is read as
// the index of a bundle whose other entries are fixed: mutations then reach the index decoder.

#include <optional>
#include <string>
#include <utility>

#include "engine/animation/CurveData.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/Texture.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/DataAsset.h"
#include "engine/bundle/Template.h"
#include "engine/bundle/TextAsset.h"
#include "engine/bundle/ZipWriter.h"
#include "tests/fuzz/FuzzShell.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using engine::AssetType;

const AssetType kTypes[] = {
    AssetType::Of<engine::Object>(),    AssetType::Of<engine::Texture>(),
    AssetType::Of<engine::Sprite>(),    AssetType::Of<engine::TextAsset>(),
    AssetType::Of<engine::DataAsset>(), AssetType::Of<engine::CurveData>(),
    AssetType::Of<engine::Template>(),  AssetType::Of<engine::AssetBundleManifest>(),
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

void OpenAndLoad(std::string_view bytes, uint64_t offset) {
  const std::filesystem::path file = fuzz::ScratchFolder() / "bundle.assetpak";
  fuzz::WriteFile(file, bytes);
  engine::BundleOpenResult opened = engine::AssetBundle::LoadFromFile(file, offset);
  if (!opened) {
    fuzz::Check(!opened.error.empty(), "a bundle failed without a reason");
    return;
  }
  LoadEverything(*opened.bundle);
  opened.bundle->Unload(true);
  fuzz::Check(opened.bundle->GetAllAssetNames().empty(), "an unloaded bundle still lists assets");
}

// The entries an index read from the input may name.
const std::pair<const char*, const char*> kEntries[] = {
    {"manifest.json",
     R"({"bundles": [{"name": "ui/main.assetpak", "dependencies": ["common/atlas.assetpak"]},)"
     R"( {"name": "common/atlas.assetpak"}], "withVariant": ["ui/main.hd"]})"},
    {"assets/Panel.json",
     R"({"name": "Panel", "components": [{"type": "Image"}], "children": [{"name": "Label",)"
     R"( "components": [{"type": "Text", "fields": {"text": "hi", "fontSize": 20}}]}]})"},
    {"assets/readme.txt", "hello\n"},
    {"assets/config.json", R"({"speed": 3, "names": ["a", "b"]})"},
};

std::string BundleOfIndex(std::string_view index) {
  engine::ZipWriter zip;
  zip.Add(std::string(engine::BundleFormat::kIndexEntry), std::string(index));
  for (const auto& [name, bytes] : kEntries) zip.Add(name, bytes);
  return zip.Finish();
}

bool LooksLikeAnArchive(std::string_view bytes) {
  constexpr std::string_view kHeader("PK\x03\x04", 4);
  return bytes.starts_with(kHeader) || (!bytes.empty() && bytes.substr(1).starts_with(kHeader));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = fuzz::Bytes(data, size);
  OpenAndLoad(bytes, size > 0 && data[0] != 'P' ? 1 : 0);
  if (!LooksLikeAnArchive(bytes)) OpenAndLoad(BundleOfIndex(bytes), 0);
  return 0;
}
