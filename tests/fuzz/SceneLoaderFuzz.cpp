// The scene and template loader (engine/scene/SceneLoader) over the same bytes read both ways
// the shell reads them: as the start scene's file, and as a template entry of a bundle that is
// then built. A file that does not build fails with SceneFileError and leaves nothing behind;
// one that builds runs a few frames in a headless shell.

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/Template.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "tests/fuzz/FuzzShell.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void LoadScene(std::string_view bytes) {
  const std::filesystem::path file = fuzz::ScratchFolder() / "Scene.json";
  fuzz::WriteFile(file, bytes);
  fuzz::FuzzShell shell;
  try {
    engine::SceneLoader::LoadSceneFile(shell.engine(), file);
  } catch (const engine::SceneFileError&) {
    fuzz::Check(shell.scene().rootCount() == 0, "a scene that failed left objects behind");
    return;
  }
  shell.Step(2);
}

std::shared_ptr<engine::Template> TemplateOf(std::string_view bytes) {
  engine::BundleOpenResult opened = engine::AssetBundle::LoadFromMemory(
      fuzz::OneAssetBundle(engine::BundleFormat::kKindTemplate, "Panel", bytes));
  return opened ? opened.bundle->LoadAsset<engine::Template>("Panel") : nullptr;
}

void BuildTemplate(std::string_view bytes) {
  if (std::shared_ptr<engine::Template> tree = TemplateOf(bytes)) fuzz::FuzzShell().Build(*tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadScene(fuzz::Bytes(data, size));
  BuildTemplate(fuzz::Bytes(data, size));
  return 0;
}
