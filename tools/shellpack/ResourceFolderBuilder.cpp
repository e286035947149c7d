/*
 * Builds a resource folder with one list per model and a "Version.txt" rewritten from its parsed
 * entries. The versions are read before anything is staged; the staged folders are then grouped
 * into models by lower-case name, and both sets must match before a list is written. The staging
 * folder itself is the packaged root here, with no "StreamingAssets" level, and is published as
 * the last step.
 */
#include "tools/shellpack/ResourceFolderBuilder.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "engine/io/TextFile.h"
#include "tools/shellpack/ContentRoot.h"
#include "tools/shellpack/PackError.h"
#include "tools/shellpack/StagingFolder.h"

namespace shellpack {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFramework = "framework";
constexpr const char* kBaseModel = "common";

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, hence the unsigned parameter.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

using Versions = std::vector<std::pair<std::string, std::string>>;

// Reads the content's versions strictly: whatever the clients' reader would drop, trim or cut
// (a second minus sign, blanks, control characters) is refused rather than published.
Versions ReadVersions(const fs::path& file) {
  std::string text;
  try {
    text = engine::io::ReadText(file);
  } catch (const engine::io::FileError& e) {
    throw PackError(e.what());
  }
  // A vector rather than a map, so that Build can write the entries back in the order of the file.
  Versions versions;
  int number = 0;
  for (const std::string& line : engine::io::SplitLines(text)) {
    // Counted before empty lines are skipped, so a message gives the line's real place in the
    // file.
    ++number;
    if (line.empty()) continue;
    // This helper throws and never returns, so the code after a failed test can rely on the
    // condition, such as `minus` being a real position.
    auto fail = [&](const std::string& why) {
      throw PackError(fmt::format("{} line {}: {}", file.string(), number, why));
    };
    // The first minus sign splits the line: "common-1.2" gives "common" and "1.2". With
    // "common-1-2" the value is "1-2", which is refused below for its own minus sign.
    const size_t minus = line.find('-');
    if (minus == std::string::npos) fail(engine::io::Quoted(line) + " has no \"-\"");
    std::string key = line.substr(0, minus);
    std::string value = line.substr(minus + 1);
    if (!engine::io::IsSafeModelName(key))
      fail(engine::io::Quoted(key) + " is not a model name (lower-case letters, digits, \"_\")");
    const bool plain = std::none_of(value.begin(), value.end(), [](unsigned char c) {
      return c < 0x20 || c == 0x7f || c == '-';
    });
    // The empty test comes first because front and back need at least one character.
    if (value.empty() || !plain || value.front() == ' ' || value.back() == ' ')
      fail("the version of \"" + key +
           "\" must be a text without \"-\", blanks around it or control characters");
    if (std::any_of(versions.begin(), versions.end(),
                    [&](const auto& v) { return v.first == key; }))
      fail("\"" + key + "\" is given twice");
    versions.emplace_back(std::move(key), std::move(value));
  }
  return versions;
}

// The folders of each model, by lower-case name.
std::map<std::string, std::vector<std::string>> ModelFolders(const ContentRoot& root) {
  std::map<std::string, std::vector<std::string>> models;
  for (const std::string& folder : root.Folders()) {
    std::string name = Lower(folder);
    // "framework" is the one version key that needs no folder, so a folder must not take that
    // name.
    if (!engine::io::IsSafeModelName(name) || name == kFramework)
      throw PackError("model folder " + engine::io::Quoted(folder) +
                      " must be named with letters, digits and \"_\", and not \"framework\"");
    // Folders that differ only in case, such as "UI" and "ui", become one model and share one
    // list.
    models[name].push_back(folder);
  }
  return models;
}

void CheckVersionsCoverModels(const Versions& versions,
                              const std::map<std::string, std::vector<std::string>>& models,
                              const fs::path& file) {
  auto has = [&](const std::string& key) {
    return std::any_of(versions.begin(), versions.end(),
                       [&](const auto& v) { return v.first == key; });
  };
  for (const char* needed : {kFramework, kBaseModel})
    if (!has(needed)) throw PackError(file.string() + " gives no \"" + needed + "\" version");
  // Together with the check above this means a "common" folder must exist, so the files at the
  // root have a model to be listed with.
  for (const auto& [key, value] : versions)
    if (key != kFramework && !models.contains(key))
      throw PackError(file.string() + " gives a version of \"" + key + "\", which has no folder");
  for (const auto& [name, folders] : models)
    if (!has(name))
      throw PackError(file.string() + " gives no version of the model \"" + name + "\"");
}

}  // namespace

std::vector<ResourceModel> ResourceFolderBuilder::Build(const fs::path& contentArg,
                                                        const fs::path& outArg) {
  const auto [content, out] = ContentRoot::Resolve(contentArg, outArg);
  const fs::path versionFile = content / ContentRoot::kFolder / ContentRoot::kVersions;
  const Versions versions = ReadVersions(versionFile);

  StagingFolder staging(out);
  // The settings and versions are left out of the copy; "Version.txt" is written at the end from
  // the checked entries.
  const ContentRoot staged = ContentRoot::Stage(content, staging.path(), /*keepSettings=*/false);
  const auto models = ModelFolders(staged);
  CheckVersionsCoverModels(versions, models, versionFile);

  std::vector<ResourceModel> built;
  for (const auto& [name, folders] : models) {
    std::vector<std::string> paths;
    // Paths keep the folder's own spelling, so "ui/files.txt" may list "UI/a.txt".
    for (const std::string& folder : folders)
      for (std::string& file : staged.FilesUnder(folder)) paths.push_back(std::move(file));
    if (name == kBaseModel)
      for (std::string& file : staged.RootFiles()) paths.push_back(std::move(file));
    const ContentRoot::Listed listed =
        staged.WriteList(std::move(paths), name + "/" + ContentRoot::kFileList);
    built.push_back({name, listed.files, listed.bytes});
  }
  std::string lines;
  // Entries come out without the empty lines of the source, each ended by CR LF.
  for (const auto& [key, value] : versions) lines += key + "-" + value + "\r\n";
  ContentRoot::WriteText(staging.path() / ContentRoot::kVersions, lines);
  staging.Publish(out);
  return built;
}

}  // namespace shellpack
