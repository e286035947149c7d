/*
 * Builds the package in a staging folder and publishes it as the last step. The scene is copied
 * first, then the packaged root is staged with its settings kept, and each folder directly under
 * that root gets its own list. The index comes after the lists because it needs their names and
 * summed sizes.
 */
#include "tools/shellpack/PackageBuilder.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include <fmt/format.h>

#include "engine/io/AtomicFile.h"
#include "tools/shellpack/ContentRoot.h"
#include "tools/shellpack/PackError.h"
#include "tools/shellpack/StagingFolder.h"

namespace shellpack {

namespace {

namespace fs = std::filesystem;

constexpr int64_t kMaxTotal = std::numeric_limits<int32_t>::max();

// "-" joins the names in the index and ";" ends them, so a name holding either could not be split
// out again. For copied folders Stage has already refused "|".
void CheckModelName(const std::string& name) {
  if (name.find_first_of("-;") != std::string::npos)
    throw PackError("model folder \"" + name + "\" must not contain \"-\", \";\" or \"|\"");
}

}  // namespace

std::vector<PackagedModel> PackageBuilder::Build(const fs::path& contentArg,
                                                 const fs::path& outArg) {
  const auto [content, out] = ContentRoot::Resolve(contentArg, outArg);
  const fs::path scene = content / "StartScene.json";
  const fs::path root = content / ContentRoot::kFolder;
  if (!fs::is_regular_file(scene)) throw PackError(scene.string() + " is missing");
  // Stage copies these two files only if it meets them, so their absence has to be caught here.
  for (const char* kept : {ContentRoot::kSettings, ContentRoot::kVersions})
    if (!fs::is_regular_file(root / kept)) throw PackError((root / kept).string() + " is missing");

  StagingFolder staging(out);
  try {
    engine::io::CopyFile(scene, staging.path() / "StartScene.json");
  } catch (const engine::io::FileError& e) {
    throw PackError(e.what());
  }
  const ContentRoot staged =
      ContentRoot::Stage(content, staging.path() / ContentRoot::kFolder, /*keepSettings=*/true);

  const std::vector<std::string> names = staged.Folders();
  if (names.empty()) throw PackError(root.string() + " holds no model folder");
  // Files at the root besides the settings, the versions and the index (the manifest
  // bundle) travel with the base model, so extraction and updates carry them too.
  auto isBase = [](const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower == "common";
  };
  auto base = std::find_if(names.begin(), names.end(), isBase);
  // Without a "common" folder the first name in byte order takes the root files; `names` is not
  // empty here. If both "Common" and "common" exist, "Common" wins because it sorts first.
  const std::string& baseModel = base != names.end() ? *base : names.front();

  std::vector<PackagedModel> models;
  int64_t total = 0;
  std::string index;
  for (const std::string& name : names) {
    CheckModelName(name);
    std::vector<std::string> paths = staged.FilesUnder(name);
    if (name == baseModel)
      for (std::string& file : staged.RootFiles()) paths.push_back(std::move(file));
    const ContentRoot::Listed listed =
        staged.WriteList(std::move(paths), name + "/" + ContentRoot::kFileList);
    models.push_back({name, listed.files, listed.bytes});
    total += listed.bytes;
    // The sum is kept in 64 bits, so it can pass the limit without wrapping before this test.
    if (total > kMaxTotal) throw PackError("the listed files add up to more than 2 GiB - 1 byte");
    // Models "common" and "ui" with 300 listed bytes in all give the index "common-ui;300". The
    // lists' own sizes are not part of the total.
    index += (index.empty() ? "" : "-") + name;
  }
  ContentRoot::WriteText(staged.path() / ContentRoot::kAndroidIndex,
                         fmt::format("{};{}", index, total));
  staging.Publish(out);
  return models;
}

}  // namespace shellpack
