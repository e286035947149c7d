/*
 * Prepares a shell that knows the UI and panel component types, builds templates in it, and packs
 * raw bytes into a one-asset bundle held in memory.
 */
#include "tests/fuzz/FuzzShell.h"

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/Template.h"
#include "engine/bundle/ZipWriter.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"
#include "startup/PanelComponents.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

FuzzShell::FuzzShell() {
  engine::ui::RegisterUiComponents(engine().components());
  RegisterPanelComponents(engine().components());
}

void FuzzShell::Build(const engine::Template& tree) {
  // The scene may already hold roots, so a leftover shows as a change in the count, not as a
  // nonzero one. Exceptions other than SceneFileError pass on to the caller.
  size_t before = scene().rootCount();
  try {
    tree.Instantiate(engine());
  } catch (const engine::SceneFileError&) {
    Check(scene().rootCount() == before, "a template that failed left objects behind");
    return;
  }
  Step();
}

std::string OneAssetBundle(std::string_view kind, std::string_view name, std::string_view entry) {
  // The index refers to its asset by this name, so both uses must match.
  const std::string file = "entry.json";
  nlohmann::json index = {
      {"format", engine::BundleFormat::kVersion},
      {"assets", {{{"name", name}, {"kind", kind}, {"entry", file}}}},
  };
  engine::ZipWriter zip;
  zip.Add(std::string(engine::BundleFormat::kIndexEntry), index.dump());
  zip.Add(file, std::string(entry));
  return zip.Finish();
}

}  // namespace fuzz
