/*
 * Turns an open zip archive into an AssetBundle, or into an error text when something in it is not
 * acceptable. ReadBundle runs a Decoder, which parses the index, checks each asset record and
 * builds the asset object, with sprites in a second pass because they need their textures. Checks
 * report failure by throwing BadBundle, which ReadBundle catches. Entry reads go through
 * LocateEntry, which counts unpacked bytes, and JSON entries also draw on one shared budget. Text
 * entries are only located while decoding; their bytes are read later by a loader that shares the
 * archive.
 */
#include "engine/bundle/internal/BundleReader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/animation/CurveData.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/Texture.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/DataAsset.h"
#include "engine/bundle/Template.h"
#include "engine/bundle/TextAsset.h"
#include "engine/bundle/internal/BoundedJson.h"
#include "engine/bundle/internal/ZipReader.h"
#include "engine/render/RenderPipelineAsset.h"

namespace engine::internal {

namespace {

using json = nlohmann::json;

// Carries the reason for a refusal from the nested decoding steps up to ReadBundle, which turns it
// into the error of its result.
class BadBundle : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Refuses a key that is not listed, so a misspelt optional key such as "pivots" fails the bundle
// instead of silently giving the default. Callers make sure first that the value is an object.
void CheckKeys(const json& object, std::initializer_list<std::string_view> allowed,
               const std::string& where) {
  for (auto& [key, value] : object.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      throw BadBundle(where + ": unknown key \"" + key + "\"");
}

// The returned reference points into `object`, so it is valid only while that value lives
// unchanged.
const json& Require(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) throw BadBundle(where + ": \"" + key + "\" is missing");
  return *it;
}

// The length limit counts bytes, so a name with multi-byte UTF-8 characters reaches it with fewer
// characters. `where` names the value in the error text.
std::string DecodeName(const json& value, const std::string& where) {
  if (!value.is_string()) throw BadBundle(where + " must be a string");
  const auto& text = value.get_ref<const std::string&>();
  if (text.empty() || text.size() > BundleFormat::kMaxNameLength)
    throw BadBundle(
        fmt::format("{} must be 1 to {} characters", where, BundleFormat::kMaxNameLength));
  return text;
}

// Checks the count before decoding the first name, so an overlong list costs no copies. Order and
// repeated names are kept as given.
std::vector<std::string> DecodeNames(const json& value, size_t limit, const std::string& where) {
  if (!value.is_array()) throw BadBundle(where + " must be an array");
  if (value.size() > limit)
    throw BadBundle(
        fmt::format("{} has {} names, more than the limit {}", where, value.size(), limit));
  std::vector<std::string> names;
  for (size_t i = 0; i < value.size(); ++i)
    names.push_back(DecodeName(value[i], fmt::format("{} [{}]", where, i)));
  return names;
}

// Integers are accepted and widened to double. NaN has to stop here: DecodeRect refuses by
// comparison, and each comparison with NaN would be false.
double DecodeNumber(const json& value, const std::string& where) {
  if (!value.is_number()) throw BadBundle(where + " must be a number");
  double d = value.get<double>();
  if (!std::isfinite(d)) throw BadBundle(where + " must be finite");
  return d;
}

int DecodeSide(const json& value, const std::string& where) {
  if (!value.is_number_integer()) throw BadBundle(where + " must be an integer");
  // An unsigned value of 2^63 or more turns negative in this conversion and then fails the lower
  // bound, so it cannot pass as a small side.
  int64_t side = value.get<int64_t>();
  if (side < 1 || side > BundleFormat::kMaxTextureSide)
    throw BadBundle(fmt::format("{} must be 1 to {}", where, BundleFormat::kMaxTextureSide));
  return static_cast<int>(side);
}

// The bounds are compared as doubles, before narrowing to float. Touching the edge is allowed: in
// a 256x128 texture, x 224 with width 32 ends at 256 and passes, while x 225 ends at 257 and is
// refused. Zero width or height is refused too.
Rect DecodeRect(const json& value, const Texture& texture, const std::string& where) {
  if (!value.is_array() || value.size() != 4)
    throw BadBundle(where + ": \"rect\" must be [x, y, width, height]");
  double x = DecodeNumber(value[0], where + ": rect x");
  double y = DecodeNumber(value[1], where + ": rect y");
  double w = DecodeNumber(value[2], where + ": rect width");
  double h = DecodeNumber(value[3], where + ": rect height");
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > texture.width() || y + h > texture.height())
    throw BadBundle(fmt::format("{}: rect [{}, {}, {}, {}] is not inside the {}x{} texture", where,
                                x, y, w, h, texture.width(), texture.height()));
  return Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
              static_cast<float>(h)};
}

// Pivots are fractions of the rect; anything this far out is damage, and would not fit a float.
constexpr double kMaxPivot = 1e6;

// A missing pivot means the centre. Values outside 0 to 1 are accepted, so a pivot may lie outside
// its rect.
Vec2 DecodePivot(const json& object, const std::string& where) {
  auto it = object.find("pivot");
  if (it == object.end()) return {0.5f, 0.5f};
  if (!it->is_array() || it->size() != 2) throw BadBundle(where + ": \"pivot\" must be [x, y]");
  auto coordinate = [&](const json& v, const char* what) {
    double d = DecodeNumber(v, where + ": pivot " + what);
    if (std::abs(d) > kMaxPivot) throw BadBundle(where + ": pivot " + what + " is out of range");
    return static_cast<float>(d);
  };
  return Vec2{coordinate((*it)[0], "x"), coordinate((*it)[1], "y")};
}

// Decodes one bundle. The byte count, JSON budget and name table build up across the entries, so a
// Decoder serves a single Decode call.
class Decoder {
 public:
  Decoder(std::shared_ptr<ZipReader> zip, std::string bundle)
      : zip_(std::move(zip)), bundle_(std::move(bundle)) {}

  // The result has one entry per index record, in index order. Both passes use the same position i
  // for the record, its name and its entry, which is also what byName_ stores.
  std::vector<AssetBundle::Entry> Decode() {
    // No array or object of a good index is wider than its asset list may be, so a longer
    // list is refused while it is read.
    json index =
        ParseEntry(BundleFormat::kIndexEntry, JsonShape{.maxWidth = BundleFormat::kMaxAssets});
    std::string where(BundleFormat::kIndexEntry);
    if (!index.is_object()) throw BadBundle(where + ": must be a JSON object");
    CheckKeys(index, {"format", "assets"}, where);
    const json& format = Require(index, "format", where);
    // The version must be written as an integer; 1.0 is parsed as a float and refused.
    if (!format.is_number_integer() || format.get<int64_t>() != BundleFormat::kVersion)
      throw BadBundle(fmt::format("{}: \"format\" must be {}", where, BundleFormat::kVersion));
    const json& assets = Require(index, "assets", where);
    if (!assets.is_array()) throw BadBundle(where + ": \"assets\" must be an array");
    if (assets.size() > BundleFormat::kMaxAssets)
      throw BadBundle(fmt::format("{}: {} assets, more than the limit {}", where, assets.size(),
                                  BundleFormat::kMaxAssets));

    std::vector<AssetBundle::Entry> entries(assets.size());
    std::vector<std::string> names(assets.size());
    // Sprites refer to textures by name, so textures are made first whatever the order.
    for (size_t i = 0; i < assets.size(); ++i) {
      const json& a = assets[i];
      std::string at = fmt::format("{}: asset {}", where, i);
      if (!a.is_object()) throw BadBundle(at + " must be an object");
      names[i] = DecodeName(Require(a, "name", at), at + ": \"name\"");
      // From here on, messages name the asset as well, as in "index.json: asset 2 'atlas'".
      at += " '" + names[i] + "'";
      // Names must be unique across all kinds, since sprites find their texture by name. Slice
      // names are not entered in this table.
      if (!byName_.emplace(names[i], i).second) throw BadBundle(at + ": duplicate asset name");
      if (a.contains("references"))
        entries[i].references =
            DecodeNames(a["references"], BundleFormat::kMaxReferences, at + ": \"references\"");
      const json& kind = Require(a, "kind", at);
      if (!kind.is_string()) throw BadBundle(at + ": \"kind\" must be a string");
      const auto& kindName = kind.get_ref<const std::string&>();
      // A sprite's entry keeps a null asset until the second pass.
      if (kindName != BundleFormat::kKindSprite) DecodeAsset(a, kindName, names[i], at, entries[i]);
    }
    for (size_t i = 0; i < assets.size(); ++i) {
      const json& a = assets[i];
      // Indexing a const object needs the key to exist; the first pass has already checked that
      // "kind" is there and is a string.
      if (a["kind"].get_ref<const std::string&>() != BundleFormat::kKindSprite) continue;
      std::string at = fmt::format("{}: asset {} '{}'", where, i, names[i]);
      CheckKeys(a, {"name", "kind", "references", "texture", "rect", "pivot"}, at);
      std::string textureName = DecodeName(Require(a, "texture", at), at + ": \"texture\"");
      auto it = byName_.find(textureName);
      // The cast gives null both for an asset of another kind and for an entry still without an
      // asset, so a sprite that names itself or another sprite is refused like an unknown name.
      auto texture = it == byName_.end()
                         ? nullptr
                         : std::dynamic_pointer_cast<Texture>(entries[it->second].asset);
      if (texture == nullptr)
        throw BadBundle(at + ": \"" + textureName + "\" is not a texture of this bundle");
      entries[i].asset = std::make_shared<Sprite>(
          names[i], texture, DecodeRect(Require(a, "rect", at), *texture, at), DecodePivot(a, at));
    }
    return entries;
  }

 private:
  // Fills `entry` for every kind except sprite. The permitted keys differ by kind, so each branch
  // checks its own set, and "references" is listed in all of them because Decode has already read
  // it.
  void DecodeAsset(const json& a, const std::string& kind, const std::string& name,
                   const std::string& at, AssetBundle::Entry& entry) {
    if (kind == BundleFormat::kKindTexture) {
      CheckKeys(a, {"name", "kind", "references", "width", "height", "sprites"}, at);
      auto texture =
          std::make_shared<Texture>(name, DecodeSide(Require(a, "width", at), at + ": width"),
                                    DecodeSide(Require(a, "height", at), at + ": height"));
      // Slices come after the texture because their rects are checked against its size and each
      // sprite shares ownership of it.
      if (a.contains("sprites")) entry.subAssets = DecodeSlices(a["sprites"], texture, at);
      entry.asset = texture;
    } else if (kind == BundleFormat::kKindData) {
      CheckKeys(a, {"name", "kind", "references", "entry", "type"}, at);
      std::string type;
      if (a.contains("type")) type = DecodeName(a["type"], at + ": \"type\"");
      // Two type names select engine classes that interpret the data themselves; any other name,
      // or none, gives a plain DataAsset holding the parsed value.
      if (type == RenderPipelineAsset::kTypeName) {
        entry.asset = DecodeTyped<RenderPipelineAsset>(name, a, at);
      } else if (type == CurveData::kTypeName) {
        entry.asset = DecodeTyped<CurveData>(name, a, at);
      } else {
        entry.asset =
            std::make_shared<DataAsset>(name, std::move(type), ParseEntry(EntryOf(a, at)));
      }
    } else if (kind == BundleFormat::kKindText || kind == BundleFormat::kKindTemplate ||
               kind == BundleFormat::kKindManifest) {
      CheckKeys(a, {"name", "kind", "references", "entry"}, at);
      std::string file = EntryOf(a, at);
      if (kind == BundleFormat::kKindText) {
        // Only the entry's place and size are checked now, so opening a bundle does not unpack its
        // texts.
        entry.asset = std::make_shared<TextAsset>(name, DeferEntry(file));
      } else if (kind == BundleFormat::kKindTemplate) {
        json tree = ParseEntry(file);
        if (!tree.is_object()) throw BadBundle(at + ": a template must be one JSON object");
        entry.asset = std::make_shared<Template>(name, std::move(tree));
      } else {
        entry.asset = DecodeManifest(name, ParseEntry(file), file);
      }
    } else {
      throw BadBundle(at + ": unknown kind \"" + kind + "\"");
    }
  }

  // A data asset of one of the engine's own types, which refuses data it cannot read.
  template <class T>
  std::shared_ptr<T> DecodeTyped(const std::string& name, const json& a, const std::string& at) {
    json data = ParseEntry(EntryOf(a, at));
    // The constructor reports unusable data as std::invalid_argument, which ReadBundle does not
    // catch, so it is translated here and gains the asset's name.
    try {
      return std::make_shared<T>(name, std::move(data));
    } catch (const std::invalid_argument& e) {
      throw BadBundle(at + ": " + e.what());
    }
  }

  // Returns the sprites in list order, which becomes the sub-asset order of the texture. One bad
  // slice refuses the whole bundle.
  std::vector<std::shared_ptr<Object>> DecodeSlices(const json& list,
                                                    const std::shared_ptr<Texture>& texture,
                                                    const std::string& at) {
    if (!list.is_array()) throw BadBundle(at + ": \"sprites\" must be an array");
    if (list.size() > BundleFormat::kMaxSlices)
      throw BadBundle(fmt::format("{}: {} sprites, more than the limit {}", at, list.size(),
                                  BundleFormat::kMaxSlices));
    std::vector<std::shared_ptr<Object>> sprites;
    for (size_t i = 0; i < list.size(); ++i) {
      std::string where = fmt::format("{}: sprite {}", at, i);
      const json& s = list[i];
      if (!s.is_object()) throw BadBundle(where + " must be an object");
      CheckKeys(s, {"name", "rect", "pivot"}, where);
      std::string name = DecodeName(Require(s, "name", where), where + ": \"name\"");
      sprites.push_back(std::make_shared<Sprite>(
          name, texture, DecodeRect(Require(s, "rect", where), *texture, where),
          DecodePivot(s, where)));
    }
    return sprites;
  }

  // Both lists are optional, so an empty object gives a manifest without bundles. Dependency names
  // are not matched against the bundles listed here.
  static std::shared_ptr<AssetBundleManifest> DecodeManifest(const std::string& name,
                                                             const json& doc,
                                                             const std::string& at) {
    if (!doc.is_object()) throw BadBundle(at + ": a manifest must be a JSON object");
    CheckKeys(doc, {"bundles", "withVariant"}, at);
    std::vector<AssetBundleManifest::BundleDependencies> bundles;
    std::unordered_map<std::string, size_t> seen;
    if (doc.contains("bundles")) {
      const json& list = doc["bundles"];
      if (!list.is_array()) throw BadBundle(at + ": \"bundles\" must be an array");
      for (size_t i = 0; i < list.size(); ++i) {
        std::string where = fmt::format("{}: bundle {}", at, i);
        const json& b = list[i];
        if (!b.is_object()) throw BadBundle(where + " must be an object");
        CheckKeys(b, {"name", "dependencies"}, where);
        AssetBundleManifest::BundleDependencies record;
        record.bundle = DecodeName(Require(b, "name", where), where + ": \"name\"");
        // emplace reports false when the name is already present, so a second record cannot
        // replace the first one's dependencies.
        if (!seen.emplace(record.bundle, i).second)
          throw BadBundle(where + ": duplicate bundle \"" + record.bundle + "\"");
        if (b.contains("dependencies"))
          record.dependencies = DecodeNames(b["dependencies"], BundleFormat::kMaxAssets,
                                            where + ": \"dependencies\"");
        bundles.push_back(std::move(record));
      }
    }
    std::vector<std::string> withVariant;
    if (doc.contains("withVariant"))
      withVariant =
          DecodeNames(doc["withVariant"], BundleFormat::kMaxAssets, at + ": \"withVariant\"");
    return std::make_shared<AssetBundleManifest>(name, std::move(bundles), std::move(withVariant));
  }

  static std::string EntryOf(const json& a, const std::string& at) {
    return DecodeName(Require(a, "entry", at), at + ": \"entry\"");
  }

  // Checks the entry's claim against the caps; the bytes are read and checked later.
  ZipReader::EntryInfo LocateEntry(std::string_view file) {
    // The cap is the smaller of the entry limit and what is left of the total: after 250 MiB, only
    // 6 MiB remain instead of the usual 16. Since each accepted size fits its cap, unpacked_ never
    // passes the total and the subtraction cannot wrap.
    size_t cap = std::min(BundleFormat::kMaxEntrySize, BundleFormat::kMaxTotalUnpacked - unpacked_);
    std::string error;
    auto info = zip_->Locate(file, cap, error);
    if (!info) throw BadBundle(error);
    // Counted on each call, so an entry named by two assets is charged twice, and a deferred text
    // is charged even if it is never read.
    unpacked_ += info->size;  // a read gives exactly the claimed size or fails
    return *info;
  }

  std::string ReadEntry(std::string_view file) {
    ZipReader::EntryInfo info = LocateEntry(file);
    std::string error;
    auto bytes = zip_->Read(info, file, error);
    if (!bytes) throw BadBundle(error);
    return std::move(*bytes);
  }

  // Reads the entry when the text is first asked for; the loader holds the archive open.
  TextAsset::Loader DeferEntry(const std::string& file) {
    // Locating the entry now makes a missing or oversized text refuse the bundle at opening rather
    // than at the first read.
    ZipReader::EntryInfo info = LocateEntry(file);
    // Captures copies instead of `this`, because the Decoder is gone by the time the loader runs.
    // The shared zip pointer keeps the archive alive for it.
    return [zip = zip_, info, file, bundle = bundle_](std::string& error) {
      auto bytes = zip->Read(info, file, error);
      // This error surfaces long after opening, away from any mention of the bundle, so the
      // bundle's name is put in front.
      if (!bytes) error = bundle + ": " + error;
      return bytes;
    };
  }

  // All calls draw on the same budget_, so many small JSON entries are bounded together just like
  // one large entry. The default shape limits depth but not width.
  json ParseEntry(std::string_view file, const JsonShape& shape = {}) {
    std::string error;
    auto doc = ParseBoundedJson(ReadEntry(file), file, shape, budget_, error);
    if (!doc) throw BadBundle(error);
    return std::move(*doc);
  }

  // Shared with the loaders of text assets, which can outlive this object.
  std::shared_ptr<ZipReader> zip_;
  std::string bundle_;
  // Sum of the claimed unpacked sizes of all entries located so far.
  size_t unpacked_ = 0;
  JsonBudget budget_;
  // Asset name to its position in the index, and so in the decoded entries.
  std::unordered_map<std::string, size_t> byName_;
};

}  // namespace

BundleOpenResult ReadBundle(std::shared_ptr<ZipReader> zip, std::string name) {
  try {
    // The Decoder is a temporary that ends with this statement and gives up its hold on the
    // archive; after that, only unread text assets keep it open. It gets a copy of `name`, which
    // is moved into the bundle on the next line.
    auto entries = Decoder(std::move(zip), name).Decode();
    return {std::make_shared<AssetBundle>(std::move(name), std::move(entries)), {}};
  } catch (const BadBundle& e) {
    // Assets decoded before the failure are released during unwinding, so the caller gets either a
    // complete bundle or none.
    return {nullptr, e.what()};
  } catch (const std::bad_alloc&) {
    return {nullptr, "out of memory while reading the bundle"};
  }
}

}  // namespace engine::internal
