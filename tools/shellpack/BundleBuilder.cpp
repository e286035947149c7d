/*
 * Turns a JSON description into bundle files and one manifest bundle. Build checks the names and
 * dependencies of all bundles first, then fills one BundleWriter per bundle through
 * DescriptionReader and keeps the finished bytes in memory. Writing starts only when the last
 * bundle and the manifest are complete, so an error in the description leaves the output folder as
 * it was. LoadOrder works out the dependency lists for the manifest and refuses cycles. Problems
 * found on the way are thrown as PackError, with a `where` text that grows from bundle to asset to
 * sprite to place them.
 */
#include "tools/shellpack/BundleBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <fmt/format.h>

#include "engine/bundle/BundleFormat.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "tools/shellpack/BundleWriter.h"
#include "tools/shellpack/PackError.h"

namespace shellpack {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Refuses unknown keys so that a misspelled optional key fails instead of being silently ignored.
// Missing keys are left to the readers below, which depend on the object check made here.
void CheckKeys(const json& object, std::initializer_list<std::string_view> allowed,
               const std::string& where) {
  if (!object.is_object()) throw PackError(where + " must be a JSON object");
  for (auto& [key, value] : object.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      throw PackError(where + ": unknown key \"" + key + "\"");
}

std::string String(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  // The type test has to come before get_ref, which throws a json exception of its own on a value
  // that is not a string.
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
    throw PackError(where + ": \"" + key + "\" must be a non-empty string");
  return it->get<std::string>();
}

// A missing key gives an empty list, while null or a single string is refused. Unlike String, this
// lets empty strings through as elements.
std::vector<std::string> Strings(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) return {};
  if (!it->is_array()) throw PackError(where + ": \"" + key + "\" must be an array of strings");
  std::vector<std::string> out;
  for (const auto& v : *it) {
    if (!v.is_string()) throw PackError(where + ": \"" + key + "\" must be an array of strings");
    out.push_back(v.get<std::string>());
  }
  return out;
}

int Integer(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  // The range is tested on 64 bits before narrowing to int: 4294967297 is refused here, where a
  // direct conversion could wrap it to 1. A number written as 64.0 is a float to the JSON library
  // and is refused too.
  if (it == object.end() || !it->is_number_integer() || it->get<int64_t>() < 1 ||
      it->get<int64_t>() > engine::BundleFormat::kMaxTextureSide)
    throw PackError(fmt::format("{}: \"{}\" must be an integer from 1 to {}", where, key,
                                engine::BundleFormat::kMaxTextureSide));
  return it->get<int>();
}

float Number(const json& v, const std::string& where) {
  constexpr double kLimit = 1e9;  // far past any texture, and safe to narrow to float
  // The comparison is negated so that NaN, for which every comparison is false, is refused as
  // well. The limit is on the magnitude, so negative numbers pass.
  if (!v.is_number() || !(std::abs(v.get<double>()) <= kLimit))
    throw PackError(where + " must be a number of at most 1e9");
  return static_cast<float>(v.get<double>());
}

engine::Rect RectOf(const json& object, const std::string& where) {
  auto it = object.find("rect");
  if (it == object.end() || !it->is_array() || it->size() != 4)
    throw PackError(where + ": \"rect\" must be [x, y, width, height]");
  return {Number((*it)[0], where + ": rect x"), Number((*it)[1], where + ": rect y"),
          Number((*it)[2], where + ": rect width"), Number((*it)[3], where + ": rect height")};
}

engine::Vec2 PivotOf(const json& object, const std::string& where) {
  auto it = object.find("pivot");
  // Only an absent pivot gets the default; a present one must have both numbers.
  if (it == object.end()) return {0.5f, 0.5f};
  if (!it->is_array() || it->size() != 2) throw PackError(where + ": \"pivot\" must be [x, y]");
  return {Number((*it)[0], where + ": pivot x"), Number((*it)[1], where + ": pivot y")};
}

class DescriptionReader {
 public:
  // File names in assets are resolved against `baseDir`, never against the working directory.
  explicit DescriptionReader(fs::path baseDir) : baseDir_(std::move(baseDir)) {}

  std::string ReadFile(const json& asset, const std::string& where) {
    std::string relative = String(asset, "file", where);
    auto path = engine::io::SafeJoin(baseDir_, relative);
    if (!path) throw PackError(where + ": \"" + relative + "\" is not a safe relative path");
    try {
      return engine::io::ReadFileBytes(*path);
    } catch (const engine::io::FileError& e) {
      // File errors are rethrown as PackError so that the message names the asset and the path as
      // the description spells it.
      throw PackError(where + ": cannot read \"" + relative + "\": " + e.what());
    }
  }

  // The inline value under `inlineKey`, else the file's JSON.
  json JsonOf(const json& asset, const char* inlineKey, const std::string& where) {
    // Presence decides, not the value: an inline null counts as given and is returned.
    if (asset.contains(inlineKey)) {
      if (asset.contains("file"))
        throw PackError(where + ": give \"" + inlineKey + "\" or \"file\", not both");
      return asset[inlineKey];
    }
    std::string text = ReadFile(asset, where);
    try {
      return json::parse(text);
    } catch (const json::exception& e) {
      // ReadFile has already required "file" to be a non-empty string; the const operator[] relies
      // on that, since it must not be used with a missing key.
      throw PackError(where + ": " + asset["file"].get<std::string>() + ": " + e.what());
    }
  }

  // Name and kind are read before the keys are checked, because the kind decides which keys are
  // allowed. From the name on, messages read like "bundle 'ui.assetpak': asset 0 'Main'".
  void AddAsset(BundleWriter& writer, const json& asset, const std::string& where) {
    if (!asset.is_object()) throw PackError(where + " must be a JSON object");
    std::string name = String(asset, "name", where);
    std::string at = where + " '" + name + "'";
    std::string kind = String(asset, "kind", at);
    auto references = Strings(asset, "references", at);
    if (kind == engine::BundleFormat::kKindTemplate) {
      CheckKeys(asset, {"name", "kind", "references", "tree", "file"}, at);
      json tree = JsonOf(asset, "tree", at);
      // Templates must be objects, whereas the data kind below takes any JSON value.
      if (!tree.is_object()) throw PackError(at + ": a template must be one JSON object");
      writer.AddTemplate(name, std::move(tree), references);
    } else if (kind == engine::BundleFormat::kKindTexture) {
      CheckKeys(asset, {"name", "kind", "references", "width", "height", "sprites"}, at);
      std::vector<SpriteSlice> slices;
      // Without "sprites" the texture is added with no slices.
      if (asset.contains("sprites")) {
        if (!asset["sprites"].is_array()) throw PackError(at + ": \"sprites\" must be an array");
        for (size_t i = 0; i < asset["sprites"].size(); ++i) {
          const json& s = asset["sprites"][i];
          std::string sat = fmt::format("{}: sprite {}", at, i);
          CheckKeys(s, {"name", "rect", "pivot"}, sat);
          slices.push_back({String(s, "name", sat), RectOf(s, sat), PivotOf(s, sat)});
        }
      }
      writer.AddTexture(name, Integer(asset, "width", at), Integer(asset, "height", at),
                        std::move(slices), references);
    } else if (kind == engine::BundleFormat::kKindSprite) {
      CheckKeys(asset, {"name", "kind", "references", "texture", "rect", "pivot"}, at);
      writer.AddSprite(name, String(asset, "texture", at), RectOf(asset, at), PivotOf(asset, at),
                       references);
    } else if (kind == engine::BundleFormat::kKindText) {
      CheckKeys(asset, {"name", "kind", "references", "text", "file"}, at);
      std::string bytes;
      // Inline text may be empty, since only its type is tested, not its length.
      if (asset.contains("text")) {
        if (asset.contains("file") || !asset["text"].is_string())
          throw PackError(at + ": give \"text\" (a string) or \"file\", not both");
        bytes = asset["text"].get<std::string>();
      } else {
        bytes = ReadFile(asset, at);
      }
      writer.AddText(name, std::move(bytes), references);
    } else if (kind == engine::BundleFormat::kKindData) {
      CheckKeys(asset, {"name", "kind", "references", "type", "data", "file"}, at);
      // The type may be left out, but one that is given must not be empty.
      std::string type = asset.contains("type") ? String(asset, "type", at) : std::string();
      writer.AddData(name, std::move(type), JsonOf(asset, "data", at), references);
    } else {
      throw PackError(at + ": unknown kind \"" + kind +
                      "\" (template, texture, sprite, text or data)");
    }
  }

 private:
  fs::path baseDir_;
};

// Each bundle's complete dependency list in load order: every bundle after those it depends
// on, each once, in the order the description names them where that allows.
class LoadOrder {
 public:
  // Every bundle and every dependency must be added before the first CompleteList, which looks
  // them up with at() and would throw std::out_of_range for a missing one.
  void Add(const std::string& bundle, std::vector<std::string> direct) {
    direct_.emplace(bundle, std::move(direct));
  }

  // Throws PackError naming the cycle when the bundle depends on itself through others.
  const std::vector<std::string>& CompleteList(const std::string& bundle) {
    // Finished lists are reused, so a dependency shared by many bundles is worked out once.
    if (auto done = complete_.find(bundle); done != complete_.end()) return done->second;
    // Meeting a bundle that is still on the path means a cycle. With a -> b -> c -> b the path is
    // a, b, c, and the search finds b, so the message says "b -> c -> b" and leaves out a, which
    // only leads there.
    if (auto at = std::find(path_.begin(), path_.end(), bundle); at != path_.end()) {
      std::string cycle;
      for (; at != path_.end(); ++at) cycle += *at + " -> ";
      throw PackError(fmt::format("bundle '{}': dependency cycle {}{}", bundle, cycle, bundle));
    }
    path_.push_back(bundle);
    std::vector<std::string> list;
    std::set<std::string> listed;
    // Each dependency's own list goes in before the dependency itself. If a needs b and c, and
    // both need d, the list of a becomes d, b, c: the second d is dropped by `listed`. The bundle
    // itself is not in its list.
    for (const std::string& dependency : direct_.at(bundle)) {
      for (const std::string& indirect : CompleteList(dependency))
        if (listed.insert(indirect).second) list.push_back(indirect);
      if (listed.insert(dependency).second) list.push_back(dependency);
    }
    path_.pop_back();
    // The returned reference stays valid while further lists are added, because std::map does not
    // move its elements.
    return complete_.emplace(bundle, std::move(list)).first->second;
  }

 private:
  std::map<std::string, std::vector<std::string>> direct_;
  std::map<std::string, std::vector<std::string>> complete_;
  // The bundles whose lists are being built, outermost first; used to detect cycles.
  std::vector<std::string> path_;
};

// The name becomes a path below the output folder, so it may contain folders but must pass the
// relative path check. The size test refuses a name that is nothing but the suffix.
void CheckBundleName(const std::string& name, const std::string& where) {
  bool lower = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  if (!lower || !name.ends_with(".assetpak") || name.size() == std::string(".assetpak").size() ||
      !engine::io::IsSafeRelativePath(name))
    throw PackError(where + ": \"" + name +
                    "\" must be a lower-case relative path ending in \".assetpak\"");
}

}  // namespace

// Returns the written paths in description order, with the manifest bundle last. An empty
// "bundles" array is accepted and yields the manifest alone.
std::vector<fs::path> BundleBuilder::Build(const json& description, const fs::path& baseDir,
                                           const fs::path& outDir) {
  CheckKeys(description, {"bundles", "withVariant"}, "description");
  if (!description.contains("bundles") || !description["bundles"].is_array())
    throw PackError("description: \"bundles\" must be an array");
  const json& bundles = description["bundles"];

  // All names are collected before any dependency is looked at, so a bundle may depend on one
  // described after it.
  std::set<std::string> names;
  for (size_t i = 0; i < bundles.size(); ++i) {
    std::string where = fmt::format("bundle {}", i);
    CheckKeys(bundles[i], {"name", "filler", "dependencies", "assets"}, where);
    std::string name = String(bundles[i], "name", where);
    CheckBundleName(name, where);
    if (!names.insert(name).second) throw PackError(where + ": duplicate bundle \"" + name + "\"");
  }
  LoadOrder order;
  for (const json& b : bundles) {
    std::string name = b["name"].get<std::string>();
    std::string where = fmt::format("bundle '{}'", name);
    auto dependencies = Strings(b, "dependencies", where);
    std::set<std::string> seen;
    for (const auto& d : dependencies) {
      if (d == name) throw PackError(where + ": depends on itself");
      if (!names.contains(d))
        throw PackError(where + ": dependency \"" + d + "\" is not described");
      // LoadOrder would merge a repeated dependency without notice; here it is reported as a
      // mistake in the description.
      if (!seen.insert(d).second) throw PackError(where + ": dependency \"" + d + "\" twice");
    }
    order.Add(name, std::move(dependencies));
  }
  // Runs before any asset is read, so a cycle is reported first. The lists stay cached for the
  // manifest entries below.
  for (const json& b : bundles) order.CompleteList(b["name"].get<std::string>());  // no cycles

  DescriptionReader reader(baseDir);
  std::vector<std::pair<fs::path, std::string>> files;
  std::vector<engine::AssetBundleManifest::BundleDependencies> manifest;
  for (size_t i = 0; i < bundles.size(); ++i) {
    const json& b = bundles[i];
    std::string name = b["name"].get<std::string>();
    std::string where = fmt::format("bundle '{}'", name);
    // Filler is on unless the description turns it off; the manifest bundle is always finished
    // without it.
    bool filler = true;
    if (b.contains("filler")) {
      if (!b["filler"].is_boolean()) throw PackError(where + ": \"filler\" must be a boolean");
      filler = b["filler"].get<bool>();
    }
    if (b.contains("assets") && !b["assets"].is_array())
      throw PackError(where + ": \"assets\" must be an array");

    BundleWriter writer;
    if (b.contains("assets"))
      for (size_t a = 0; a < b["assets"].size(); ++a)
        reader.AddAsset(writer, b["assets"][a], fmt::format("{}: asset {}", where, a));
    // Finish is not told the bundle's name, so it is put in front of the message here.
    try {
      files.emplace_back(outDir / name, writer.Finish(filler));
    } catch (const PackError& e) {
      throw PackError(where + ": " + e.what());
    }
    manifest.push_back({name, order.CompleteList(name)});
  }

  BundleWriter manifestBundle;
  manifestBundle.AddManifest(manifest, Strings(description, "withVariant", "description"));
  files.emplace_back(outDir / engine::BundleFormat::kManifestBundleName,
                     manifestBundle.Finish(false));

  std::vector<fs::path> written;
  // The manifest was appended last and is written last: if an earlier write fails, no new manifest
  // appears, though the bundles already written stay.
  for (const auto& [path, bytes] : files) {
    std::error_code ec;
    // The error code is tested rather than the result, which is also false when the folder already
    // exists.
    fs::create_directories(path.parent_path(), ec);
    if (ec) throw PackError("cannot create " + path.parent_path().string() + ": " + ec.message());
    try {
      engine::io::WriteFileAtomic(path, bytes);
    } catch (const engine::io::FileError& e) {
      throw PackError("cannot write " + path.string() + ": " + e.what());
    }
    written.push_back(path);
  }
  return written;
}

std::vector<fs::path> BundleBuilder::BuildFromFile(const fs::path& description,
                                                   const fs::path& outDir) {
  std::string text;
  try {
    text = engine::io::ReadFileBytes(description);
  } catch (const engine::io::FileError& e) {
    throw PackError("cannot read " + description.string() + ": " + e.what());
  }
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    throw PackError(description.string() + ": " + e.what());
  }
  // The description's own folder becomes the base for its asset files, so a description can be
  // built from any working directory.
  return Build(doc, description.parent_path(), outDir);
}

}  // namespace shellpack
