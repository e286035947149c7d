/*
 * Collects assets as JSON index records and their payloads as numbered archive entries, then packs
 * both into one zip archive. Adding an asset appends a record to assets_; one with a payload also
 * appends its bytes to entries_ and keeps the entry's name in the record. Finish writes the index,
 * then the payloads, and loads the archive back before returning it. It leaves the collected state
 * unchanged.
 */
#include "tools/shellpack/BundleWriter.h"

#include <fmt/format.h>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/ZipWriter.h"
#include "tools/shellpack/PackError.h"

namespace shellpack {

using json = nlohmann::json;
using engine::BundleFormat;

namespace {
json RectJson(engine::Rect r) { return json::array({r.x, r.y, r.width, r.height}); }
json PivotJson(engine::Vec2 p) { return json::array({p.x, p.y}); }
}  // namespace

// The returned reference points into assets_, and the next Add may move the array's elements, so
// callers fill in their fields at once. AddEntry touches only entries_ and may run while the
// reference is in use.
json& BundleWriter::Add(std::string name, std::string_view kind, const References& references) {
  json asset = {{"name", std::move(name)}, {"kind", kind}};
  if (!references.empty()) asset["references"] = references;
  assets_.push_back(std::move(asset));
  return assets_.back();
}

// The number is the count of entries so far: a first JSON payload becomes "assets/00000.json", a
// text after it "assets/00001.txt". Textures and sprites have no payload and use up no number.
std::string BundleWriter::AddEntry(std::string bytes, std::string_view extension) {
  // Entry names are numbered, so asset names never have to be file names.
  std::string entry = fmt::format("assets/{:05}{}", entries_.size(), extension);
  entries_.emplace_back(entry, std::move(bytes));
  return entry;
}

void BundleWriter::AddTemplate(std::string name, json tree, References references) {
  // The right side of the assignment runs first, so a dump that throws leaves neither an entry nor
  // a record behind.
  Add(std::move(name), BundleFormat::kKindTemplate, references)["entry"] =
      AddEntry(tree.dump(), ".json");
}

void BundleWriter::AddTexture(std::string name, int width, int height,
                              std::vector<SpriteSlice> slices, References references) {
  json& asset = Add(std::move(name), BundleFormat::kKindTexture, references);
  asset["width"] = width;
  asset["height"] = height;
  // Without slices the record has no "sprites" key, rather than an empty array.
  if (slices.empty()) return;
  json list = json::array();
  for (const auto& s : slices)
    list.push_back({{"name", s.name}, {"rect", RectJson(s.rect)}, {"pivot", PivotJson(s.pivot)}});
  asset["sprites"] = std::move(list);
}

void BundleWriter::AddSprite(std::string name, std::string texture, engine::Rect rect,
                             engine::Vec2 pivot, References references) {
  json& asset = Add(std::move(name), BundleFormat::kKindSprite, references);
  asset["texture"] = std::move(texture);
  asset["rect"] = RectJson(rect);
  asset["pivot"] = PivotJson(pivot);
}

void BundleWriter::AddText(std::string name, std::string bytes, References references) {
  Add(std::move(name), BundleFormat::kKindText, references)["entry"] =
      AddEntry(std::move(bytes), ".txt");
}

void BundleWriter::AddData(std::string name, std::string typeName, json data,
                           References references) {
  json& asset = Add(std::move(name), BundleFormat::kKindData, references);
  if (!typeName.empty()) asset["type"] = std::move(typeName);
  asset["entry"] = AddEntry(data.dump(), ".json");
}

void BundleWriter::AddManifest(
    const std::vector<engine::AssetBundleManifest::BundleDependencies>& bundles,
    const std::vector<std::string>& withVariant) {
  json list = json::array();
  // Each dependency list is written in the order given; completing and ordering it is up to the
  // caller.
  for (const auto& b : bundles)
    list.push_back({{"name", b.bundle}, {"dependencies", b.dependencies}});
  json manifest = {{"bundles", std::move(list)}, {"withVariant", withVariant}};
  Add(std::string(BundleFormat::kManifestAssetName), BundleFormat::kKindManifest, {})["entry"] =
      AddEntry(manifest.dump(), ".json");
}

std::string BundleWriter::Finish(bool fillerByte) const {
  engine::ZipWriter zip;
  try {
    zip.Add(std::string(BundleFormat::kIndexEntry),
            json{{"format", BundleFormat::kVersion}, {"assets", assets_}}.dump());
    for (const auto& [name, bytes] : entries_) zip.Add(name, bytes);
  } catch (const json::exception& e) {
    throw PackError(std::string("cannot write the index: ") + e.what());  // e.g. invalid UTF-8
  }
  std::string archive;
  try {
    archive = zip.Finish();
  } catch (const engine::ZipError& e) {
    throw PackError(e.what());
  }
  // The check reads the bare archive, before the filler byte goes in front of it.
  auto check = engine::AssetBundle::LoadFromMemory(archive, "bundle");
  if (!check) throw PackError(check.error);
  check.bundle->Unload(true);
  // The count constructor is needed for the zero byte: a "\0" literal would convert to an empty
  // string and add nothing.
  return fillerByte ? std::string(1, '\0') + archive : archive;
}

}  // namespace shellpack
