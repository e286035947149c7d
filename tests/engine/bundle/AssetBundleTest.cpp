/*
 * Tests opening asset bundles, which are zip archives with an index, from files and from memory,
 * and loading what they hold. AllKinds is the index and AllKindsEntries the contents of one good
 * bundle, which tests read back, unload, build templates from or damage. Other bundles are tiny
 * and differ in one respect, to pin down an error text or a decoded curve. Opening gives a result
 * that is either true with a bundle or false with an error and no bundle, and the closing test
 * holds randomly damaged bytes to that same rule.
 */
#include "engine/bundle/AssetBundle.h"

#include <gtest/gtest.h>

#include "engine/animation/CurveData.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/Texture.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/DataAsset.h"
#include "engine/bundle/Template.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/bundle/BundleFiles.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using engine::AssetBundle;
using engine::AssetType;
using engine::Object;
using json = nlohmann::json;
using namespace bundletest;

// Each "entry" here must name a file in AllKindsEntries, because an index that names a missing
// entry does not open. The icon sprite stands before atlas, the texture it is cut from, so opening
// also has to cope with a reference to a later asset.
json AllKinds() {
  // The slices of atlas are listed as c, a, b so that sorting them by name would show up in the
  // sub-asset test. Panel's reference is only a string to be handed back; no such bundle is
  // written here.
  return json::array({
      {{"name", "AssetBundleManifest"}, {"kind", "manifest"}, {"entry", "manifest.json"}},
      {{"name", "Panel"},
       {"kind", "template"},
       {"entry", "t/panel.json"},
       {"references", {"common/atlas.assetpak"}}},
      {{"name", "icon"},
       {"kind", "sprite"},
       {"texture", "atlas"},
       {"rect", {8, 0, 8, 8}},
       {"pivot", {0, 1}}},
      {{"name", "atlas"},
       {"kind", "texture"},
       {"width", 64},
       {"height", 32},
       {"sprites",
        {{{"name", "c"}, {"rect", {32, 0, 32, 32}}},
         {{"name", "a"}, {"rect", {0, 0, 16, 16}}},
         {{"name", "b"}, {"rect", {16, 16, 16, 16}}}}}},
      {{"name", "readme"}, {"kind", "text"}, {"entry", "readme.txt"}},
      {{"name", "config"}, {"kind", "data"}, {"type", "GameConfig"}, {"entry", "config.json"}},
  });
}

// The readme text needs its explicit length, 4 + 1 + 3 + 1 = 9, or it would end at the zero byte.
// Its last byte, 0xff, is not valid UTF-8, so the text has to come back as raw bytes.
Entries AllKindsEntries() {
  return {
      {"manifest.json",
       R"({"bundles": [{"name": "p.assetpak", "dependencies": ["r.assetpak", "q.assetpak"]},
                       {"name": "q.assetpak", "dependencies": ["r.assetpak"]},
                       {"name": "r.assetpak"}],
           "withVariant": ["ui/main.hd"]})"},
      {"t/panel.json",
       R"({"name": "Panel", "children": [{"name": "Title", "components": [{"type": "Marker",
           "fields": {"label": "hello"}}]}]})"},
      {"readme.txt", std::string("line\0two\xff", 9)},
      {"config.json", R"({"speed": 3})"},
  };
}

class AssetBundleTest : public ::testing::Test {
 protected:
  // With filler set, one byte goes in front of the archive, so the zip begins at offset 1 instead
  // of 0.
  std::filesystem::path Write(const std::string& name, const std::string& bytes,
                              bool filler = false) {
    return WriteFile(dir_.path() / name, filler ? "\x07" + bytes : bytes);
  }
  // A failed open is reported here with its error, but the null bundle is still returned, so
  // callers assert on the pointer before they use it.
  std::shared_ptr<AssetBundle> OpenAllKinds() {
    auto result = AssetBundle::LoadFromFile(
        Write("all.assetpak", BundleBytes(AllKinds(), AllKindsEntries())));
    EXPECT_TRUE(result) << result.error;
    return result.bundle;
  }
  TempDir dir_;
};

TEST_F(AssetBundleTest, EveryKindDecodes) {
  auto bundle = OpenAllKinds();
  ASSERT_TRUE(bundle);
  // Names come in index order, not sorted, and the slices of atlas are not among them.
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"AssetBundleManifest", "Panel", "icon", "atlas", "readme",
                                      "config"}));
  EXPECT_TRUE(bundle->Contains("atlas"));
  // Lookup is case-sensitive.
  EXPECT_FALSE(bundle->Contains("Atlas"));

  auto texture = bundle->LoadAsset<engine::Texture>("atlas");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 64);
  EXPECT_EQ(texture->height(), 32);

  auto icon = bundle->LoadAsset<engine::Sprite>("icon");
  ASSERT_TRUE(icon);
  // Compares pointers: the sprite uses the very texture object that a direct load returns, not a
  // second copy.
  EXPECT_EQ(icon->texture(), texture);
  EXPECT_EQ(icon->rect(), (engine::Rect{8, 0, 8, 8}));
  EXPECT_EQ(icon->pivot(), (engine::Vec2{0, 1}));

  auto text = bundle->LoadAsset<engine::TextAsset>("readme");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), std::string("line\0two\xff", 9));

  auto data = bundle->LoadAsset<engine::DataAsset>("config");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->typeName(), "GameConfig");
  EXPECT_EQ(data->data()["speed"], 3);

  auto manifest = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_TRUE(manifest);
  // p lists r before q, and q needs r as well. The result keeps that order and names r once.
  EXPECT_EQ(manifest->GetAllDependencies("p.assetpak"),
            (std::vector<std::string>{"r.assetpak", "q.assetpak"}));
  EXPECT_TRUE(manifest->GetAllDependencies("r.assetpak").empty());
  // An unknown bundle gives the same empty list as one without dependencies, so this call alone
  // cannot tell the two apart.
  EXPECT_TRUE(manifest->GetAllDependencies("unknown.assetpak").empty());
  EXPECT_EQ(manifest->GetAllAssetBundlesWithVariant(), std::vector<std::string>{"ui/main.hd"});

  EXPECT_EQ(bundle->GetAssetReferences("Panel"), std::vector<std::string>{"common/atlas.assetpak"});
  EXPECT_TRUE(bundle->LoadAsset<engine::Template>("Panel"));
  // Same object on every load; a wrong type or name gives nothing.
  EXPECT_EQ(bundle->LoadAsset<engine::Texture>("atlas"), texture);
  EXPECT_FALSE(bundle->LoadAsset<engine::TextAsset>("atlas"));
  EXPECT_FALSE(bundle->LoadAsset<engine::Texture>("missing"));
}

TEST_F(AssetBundleTest, SubAssetsComeInSliceOrderAndBaseTypesMatch) {
  auto bundle = OpenAllKinds();
  ASSERT_TRUE(bundle);
  auto names = [](const std::vector<std::shared_ptr<Object>>& list) {
    std::vector<std::string> out;
    for (auto& o : list) out.push_back(o->name());
    return out;
  };
  auto sprites = bundle->LoadAssetWithSubAssets("atlas", AssetType::Of<engine::Sprite>());
  EXPECT_EQ(names(sprites), (std::vector<std::string>{"c", "a", "b"}));
  // Index 2 is b, as the order is c, a, b. Calling at makes a short list throw instead of being
  // read past its end.
  auto b = std::dynamic_pointer_cast<engine::Sprite>(sprites.at(2));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->rect(), (engine::Rect{16, 16, 16, 16}));
  EXPECT_EQ(b->texture(), bundle->LoadAsset<engine::Texture>("atlas"));

  // Asked for the common base type, the texture comes first and its slices follow.
  EXPECT_EQ(names(bundle->LoadAssetWithSubAssets("atlas", AssetType::Of<Object>())),
            (std::vector<std::string>{"atlas", "c", "a", "b"}));
  // A sprite of its own has no slices, so the list holds just the asset itself.
  EXPECT_EQ(names(bundle->LoadAssetWithSubAssets("icon", AssetType::Of<engine::Sprite>())),
            std::vector<std::string>{"icon"});
  // An asset with nothing of the wanted type gives an empty list, not an error.
  EXPECT_TRUE(bundle->LoadAssetWithSubAssets("readme", AssetType::Of<engine::Sprite>()).empty());
  // A sliced texture asked for one sprite gives its first slice.
  EXPECT_EQ(bundle->LoadAsset<engine::Sprite>("atlas")->name(), "c");
  // Loading as Object has to match whatever concrete type an entry decodes to, so each listed name
  // must give something.
  for (const auto& name : bundle->GetAllAssetNames())
    EXPECT_TRUE(bundle->LoadAsset(name, AssetType::Of<Object>())) << name;
}

// The filler flag says whether the extra byte is in the file, and offset says where the opener is
// told the archive begins. In these cases the bundle opens only when the two agree.
struct OffsetCase {
  const char* name;
  bool filler;
  uint64_t offset;
  bool opens;
};

TEST_F(AssetBundleTest, FillerByteIsSkippedOnlyAtTheRightOffset) {
  // 1u << 20 is 1048576, far past the end of this small file, so no bytes are left to read at that
  // offset.
  const OffsetCase cases[] = {
      {"plain at 0", false, 0, true},
      {"filler at 1", true, 1, true},
      {"filler at 0", true, 0, false},
      {"plain at 1", false, 1, false},
      {"plain past the end", false, 1u << 20, false},
  };
  std::string bytes = BundleBytes(AllKinds(), AllKindsEntries());
  for (const auto& c : cases) {
    auto file = Write(std::string(c.name) + ".assetpak", bytes, c.filler);
    auto result = AssetBundle::LoadFromFile(file, c.offset);
    EXPECT_EQ(static_cast<bool>(result), c.opens) << c.name << ": " << result.error;
    if (c.opens) {
      EXPECT_TRUE(result.bundle->Contains("atlas")) << c.name;
    } else {
      // The error has to contain the path, so that a reader of the message can tell which bundle
      // failed.
      EXPECT_NE(result.error.find(file.string()), std::string::npos) << c.name;
    }
  }
}

TEST_F(AssetBundleTest, UnloadThoroughDestroysAssetsOtherwiseTheyStayUsable) {
  for (bool thorough : {true, false}) {
    auto bundle = OpenAllKinds();
    ASSERT_TRUE(bundle);
    auto texture = bundle->LoadAsset<engine::Texture>("atlas");
    auto slices = bundle->LoadAssetWithSubAssets("atlas", AssetType::Of<engine::Sprite>());
    // A Ref does not own its object and turns false once the engine has destroyed it. The shared
    // pointers above keep the memory valid, so the test can look at assets that are destroyed but
    // not yet freed.
    engine::Ref<engine::Texture> textureRef(texture.get());
    engine::Ref<Object> sliceRef(slices.at(0).get());
    engine::Ref<AssetBundle> bundleRef(bundle.get());

    bundle->Unload(thorough);

    // The bundle itself is destroyed in both rounds; thorough decides only about its assets. Calls
    // through the shared pointer still work afterwards, but they find no names and load nothing.
    EXPECT_FALSE(bundleRef) << thorough;
    EXPECT_FALSE(bundle->Contains("atlas"));
    EXPECT_FALSE(bundle->LoadAsset<engine::Texture>("atlas"));
    EXPECT_TRUE(bundle->GetAllAssetNames().empty());
    EXPECT_EQ(static_cast<bool>(textureRef), !thorough);
    EXPECT_EQ(static_cast<bool>(sliceRef), !thorough);
    if (!thorough) {
      EXPECT_EQ(textureRef->width(), 64);
    }
    bundle->Unload(true);  // a second unload changes nothing
    // The second call asked for a thorough unload even in the round that began without one. The
    // assets survive because the bundle let go of them the first time.
    EXPECT_EQ(static_cast<bool>(textureRef), !thorough);
  }
}

struct Marker : engine::Component {
  std::string label;
  int* awakes = nullptr;
  void Awake() override {
    if (awakes) ++*awakes;
  }
};

TEST_F(AssetBundleTest, TemplateCopiesRunCreationHooks) {
  fixtures::FrameHarness harness;
  // Has to come before Instantiate: the template refers to the component by the name "Marker", and
  // building it without this registration throws. Opening the bundle does not need it.
  harness.engine().components().Register<Marker>("Marker").Field("label", &Marker::label);
  auto bundle = OpenAllKinds();
  ASSERT_TRUE(bundle);
  auto panel = bundle->LoadAsset<engine::Template>("Panel");
  ASSERT_TRUE(panel);

  engine::SceneObject& parent = harness.scene().CreateObject("Root");
  engine::SceneObject* first = panel->Instantiate(harness.engine(), &parent);
  // The parent is optional, and without one the copy has none.
  engine::SceneObject* second = panel->Instantiate(harness.engine());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->parent(), &parent);
  EXPECT_EQ(second->parent(), nullptr);
  // child(0) is Title, the single child in t/panel.json and the object that carries the Marker.
  auto* marker = first->child(0).GetComponent<Marker>();
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->label, "hello");
  EXPECT_TRUE(marker->isActiveAndEnabled());

  bundle->Unload(true);
  // The shared pointer keeps panel's memory, but the template was destroyed along with the bundle,
  // so it builds nothing and returns null.
  EXPECT_EQ(panel->Instantiate(harness.engine()), nullptr);
}

TEST_F(AssetBundleTest, TemplateThatDoesNotBuildThrowsAndLeavesNothing) {
  fixtures::FrameHarness harness;  // no "Marker" registered
  auto bundle = OpenAllKinds();
  ASSERT_TRUE(bundle);
  // Panel is the root and the component that cannot be built sits on its child, so the failure can
  // come after the root was made. Comparing the counts shows that no such root stays in the scene.
  size_t before = harness.scene().rootCount();
  EXPECT_THROW(bundle->LoadAsset<engine::Template>("Panel")->Instantiate(harness.engine()),
               engine::SceneFileError);
  EXPECT_EQ(harness.scene().rootCount(), before);
}

// Patches the uncompressed size that the local and central headers of `entry` state.
std::string ClaimSize(std::string zip, const std::string& entry, uint32_t size) {
  // Both positions count from the signature. In a local file header the uncompressed size is at 22
  // and the name at 30; in a central directory record they are at 24 and 46.
  auto patch = [&](const std::string& signature, size_t sizeAt, size_t nameAt) {
    // Looks at each match and passes over headers of other entries by comparing the name.
    // Continuing at p + 4 steps beyond the signature just found, so the loop always moves forward.
    for (size_t p = zip.find(signature); p != std::string::npos; p = zip.find(signature, p + 4)) {
      if (zip.compare(p + nameAt, entry.size(), entry) != 0) continue;
      // Zip stores numbers low byte first, so 0xfffffff0 is written as f0 ff ff ff.
      for (int i = 0; i < 4; ++i) zip[p + sizeAt + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    }
  };
  patch(std::string("PK\x03\x04", 4), 22, 30);
  patch(std::string("PK\x01\x02", 4), 24, 46);
  return zip;
}

struct BadCase {
  const char* name;
  std::string bytes;  // file contents; empty name "-" means no file at all
  // A fragment to find in the error, so the words around it are not fixed by the test.
  const char* reason;
};

TEST_F(AssetBundleTest, MalformedBundlesFailWithAReason) {
  std::string good = BundleBytes(AllKinds(), AllKindsEntries());
  // json::array makes sure that an array comes out. Plain braces around a single json value can be
  // taken as a copy of that value instead.
  auto one = [](json asset) { return json::array({asset}); };
  json deep = json::array();
  // Each round wraps the value in one more array, so 500 rounds around the first give 501 levels,
  // enough to pass the nesting limit.
  for (int i = 0; i < 500; ++i) deep = json::array({deep});
  // Rows run roughly from the outside in: file, archive, index, then single assets. The oversize
  // row claims 0xfffffff0 = 4294967280 bytes for an entry that holds the 3 bytes abc. In the slice
  // row, x 4 plus width 8 reaches 12 in a texture 8 wide, while its y range, 4 to 6, would fit.
  const BadCase cases[] = {
      {"missing file", "-", "no such file"},
      {"empty file", "", "nothing past offset"},
      {"not a zip", "hello, this is plain text", "not a zip archive"},
      {"truncated zip", good.substr(0, good.size() / 2), "not a valid zip archive"},
      {"zip without index",
       [] {
         // Written with ZipWriter directly, because ZipBytes stores the text it is given as the
         // index.
         engine::ZipWriter z;
         z.Add("other.txt", "x");
         return z.Finish();
       }(),
       "\"index.json\" is missing"},
      {"bad index JSON", ZipBytes("{\"format\": 1, \"assets\": ["), "index.json: "},
      {"index not an object", ZipBytes("[1, 2]"), "must be a JSON object"},
      {"wrong format", ZipBytes(R"({"format": 2, "assets": []})"), "\"format\" must be 1"},
      {"index too deep", ZipBytes(json{{"format", 1}, {"assets", deep}}.dump()), "nested more"},
      {"index naming a missing entry",
       BundleBytes(one({{"name", "t"}, {"kind", "text"}, {"entry", "nowhere.txt"}})),
       "\"nowhere.txt\" is missing"},
      {"oversize entry claim",
       ClaimSize(BundleBytes(one({{"name", "t"}, {"kind", "text"}, {"entry", "t.txt"}}),
                             {{"t.txt", "abc"}}),
                 "t.txt", 0xfffffff0u),
       "entry \"t.txt\" claims 4294967280 bytes, more than the limit"},
      {"unknown kind", BundleBytes(one({{"name", "x"}, {"kind", "mesh"}})), "unknown kind"},
      {"unknown key",
       BundleBytes(
           one({{"name", "x"}, {"kind", "texture"}, {"width", 1}, {"height", 1}, {"colour", 1}})),
       "unknown key \"colour\""},
      {"duplicate names",
       BundleBytes(
           json::array({{{"name", "x"}, {"kind", "texture"}, {"width", 1}, {"height", 1}},
                        {{"name", "x"}, {"kind", "texture"}, {"width", 1}, {"height", 1}}})),
       "duplicate asset name"},
      {"texture too large",
       BundleBytes(one({{"name", "x"}, {"kind", "texture"}, {"width", 1}, {"height", 1 << 20}})),
       "height must be 1 to"},
      {"slice outside its texture",
       BundleBytes(one({{"name", "x"},
                        {"kind", "texture"},
                        {"width", 8},
                        {"height", 8},
                        {"sprites", {{{"name", "s"}, {"rect", {4, 4, 8, 2}}}}}})),
       "is not inside the 8x8 texture"},
      {"sprite of a missing texture",
       BundleBytes(
           one({{"name", "s"}, {"kind", "sprite"}, {"texture", "none"}, {"rect", {0, 0, 1, 1}}})),
       "\"none\" is not a texture"},
      {"template not an object",
       BundleBytes(one({{"name", "t"}, {"kind", "template"}, {"entry", "t.json"}}),
                   {{"t.json", "[]"}}),
       "a template must be one JSON object"},
      {"render pipeline with a negative shadow distance",
       BundleBytes(one({{"name", "Zentra-1"},
                        {"kind", "data"},
                        {"type", "RenderPipelineAsset"},
                        {"entry", "z.json"}}),
                   {{"z.json", R"({"shadowDistance": -3})"}}),
       "\"shadowDistance\" must be a number"},
      {"bad manifest",
       BundleBytes(one({{"name", "m"}, {"kind", "manifest"}, {"entry", "m.json"}}),
                   {{"m.json", R"({"bundles": [{"name": "a", "dependencies": [3]}]})"}}),
       "must be a string"},
      // Data entries are read at open; text entries are checked when read (see DeferredText).
      {"damaged entry data",
       [&] {
         std::string zip = BundleBytes(one({{"name", "t"}, {"kind", "data"}, {"entry", "t.txt"}}),
                                       {{"t.txt", "\"" + std::string(4000, 'a') + "\""}});
         // Flip bytes in the middle of the stored data; the checksum catches it.
         size_t p = zip.find("t.txt") + 5;
         // XOR with a mask that is not zero is sure to change all four bytes, whatever they were;
         // writing a fixed value could leave one as it was.
         for (size_t i = p + 2; i < p + 6; ++i) zip[i] ^= 0x5a;
         return zip;
       }(),
       "entry \"t.txt\" is damaged"},
  };
  for (const auto& c : cases) {
    std::filesystem::path file = dir_.path() / (std::string(c.name) + ".assetpak");
    // The missing-file row is never written, so its path leads nowhere. The empty-file row is
    // written, with no bytes in it.
    if (c.bytes != "-") Write(file.filename().string(), c.bytes);
    auto result = AssetBundle::LoadFromFile(file);
    EXPECT_FALSE(result) << c.name;
    EXPECT_EQ(result.bundle, nullptr) << c.name;
    EXPECT_NE(result.error.find(c.reason), std::string::npos)
        << c.name << ": got \"" << result.error << "\"";
    // The missing file has no bytes to pass, so it is left out. From memory only the refusal is
    // checked, not its wording.
    if (c.bytes != "-") {
      auto fromMemory = AssetBundle::LoadFromMemory(c.bytes);
      EXPECT_FALSE(fromMemory) << c.name;
    }
  }
}

// A bundle of one CurveData entry "Fall" whose data is `text`.
std::string CurveBundle(const std::string& text) {
  return BundleBytes(
      json::array(
          {{{"name", "Fall"}, {"kind", "data"}, {"type", "CurveData"}, {"entry", "c.json"}}}),
      {{"c.json", text}});
}

struct CurveCase {
  const char* name;
  std::string data;
  // What keys() must hold after loading, each key as time, value, in tangent and out tangent. It
  // can be shorter than the list in the data.
  std::vector<engine::Keyframe> keys;
  engine::CurveWrapMode pre, post;
};

TEST_F(AssetBundleTest, CurveDataEntriesLoadWithTheirCurve) {
  using Mode = engine::CurveWrapMode;
  // Wrap modes are stored as numbers: 1 is Loop, 2 is PingPong, and a missing one means Clamp. In
  // the last row the times 1, 0, 1 come out as 0, 1: keys are sorted, and of the two at time 1 the
  // first, with value 5, stays and the 9 is dropped.
  const CurveCase cases[] = {
      {"every field",
       R"({"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 1},
                    {"time": 2.5, "value": -4, "inTangent": 1e30, "outTangent": 0}],
           "preWrapMode": 2, "postWrapMode": 1})",
       {{0, 0, 0, 1}, {2.5f, -4, 1e30f, 0}},
       Mode::PingPong,
       Mode::Loop},
      {"defaults", "{}", {}, Mode::Clamp, Mode::Clamp},
      {"keys out of order, one time twice",
       R"({"keys": [{"time": 1, "value": 5}, {"time": 0, "value": 2}, {"time": 1, "value": 9}]})",
       {{0, 2, 0, 0}, {1, 5, 0, 0}},
       Mode::Clamp,
       Mode::Clamp},
  };
  for (const auto& c : cases) {
    auto result = AssetBundle::LoadFromMemory(CurveBundle(c.data));
    ASSERT_TRUE(result) << c.name << ": " << result.error;
    auto data = result.bundle->LoadAsset<engine::CurveData>("Fall");
    ASSERT_TRUE(data) << c.name;
    EXPECT_EQ(data->typeName(), "CurveData");
    // Loading by the wider type DataAsset gives the same object, so code that does not know about
    // curves can still fetch the entry.
    EXPECT_EQ(result.bundle->LoadAsset<engine::DataAsset>("Fall"), data) << c.name;
    EXPECT_EQ(data->cure->keys(), c.keys) << c.name;
    EXPECT_EQ(data->cure->preWrapMode, c.pre) << c.name;
    EXPECT_EQ(data->cure->postWrapMode, c.post) << c.name;
  }
}

TEST_F(AssetBundleTest, BadCurveDataEntriesFailWithTheirReason) {
  json many = json::array();
  // The <= adds one key more than the limit: 65537 against 65536, the smallest count that must be
  // refused.
  for (size_t i = 0; i <= engine::CurveData::kMaxKeys; ++i)
    many.push_back({{"time", i}, {"value", 0}});
  // Key numbers in the messages count from 0. 1e39 fits a double but not a float, whose largest
  // value is about 3.4e38, so the curve check refuses it; -1e400 does not even fit a double, so
  // the JSON parser stops first. A wrap mode of 1.0 is refused although its value is in range,
  // because it is not written as an integer.
  const std::pair<std::string, const char*> cases[] = {
      {"[]", "'Fall': a curve must be a JSON object"},
      {R"({"keys": [], "loop": true})", "'Fall': unknown key \"loop\""},
      {R"({"keys": [{"time": 0, "value": 1, "weight": 1}]})", "key 0: unknown key \"weight\""},
      {R"({"keys": {"time": 0}})", "\"keys\" must be an array"},
      {R"({"keys": [{"time": 0, "value": 0}, 3]})", "key 1 must be an object"},
      {R"({"keys": [{"time": "0", "value": 1}]})", "key 0: \"time\" must be a number"},
      {R"({"keys": [{"time": 0}]})", "key 0: \"value\" is missing"},
      {R"({"keys": [{"time": 0, "value": 1e39}]})", "\"value\" must be finite and within a float"},
      {R"({"keys": [{"time": 0, "value": 0, "outTangent": -1e400}]})",
       "number overflow"},  // no infinity gets past the parser
      {json{{"keys", many}}.dump(), "65537 keys, more than the limit 65536"},
      {R"({"preWrapMode": 3})", "\"preWrapMode\" must be 0 (clamp), 1 (loop) or 2 (ping-pong)"},
      {R"({"postWrapMode": 1.0})", "\"postWrapMode\" must be 0 (clamp)"},
  };
  for (const auto& [data, reason] : cases) {
    auto result = AssetBundle::LoadFromMemory(CurveBundle(data));
    EXPECT_FALSE(result) << reason;
    EXPECT_EQ(result.bundle, nullptr) << reason;
    EXPECT_NE(result.error.find(reason), std::string::npos)
        << reason << ": got \"" << result.error << "\"";
  }
}

}  // namespace

namespace {

// Damaged copies of a good bundle either open or fail with a reason; none may crash (run
// under the sanitizers this catches reads past the end and sizes taken from the file).
TEST_F(AssetBundleTest, DamagedBytesNeverCrash) {
  const std::string good = BundleBytes(AllKinds(), AllKindsEntries());
  // The fixed seed gives the same sequence of numbers on each run, so the round printed with a
  // failure can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = good;
    // random() % 4 is 0 to 3, so a round writes 1 to 4 bytes. Two writes can hit the same place,
    // and one can store the value already there, so a round may leave the bundle intact.
    int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    // One round in ten also cuts the data. The new length is 0 to size - 1, so the result is
    // always shorter and may be empty.
    if (round % 10 == 0) bytes.resize(random() % bytes.size());
    auto result = AssetBundle::LoadFromMemory(bytes);
    // Opening is allowed, since a changed byte need not matter to the index or the entries read at
    // open. What is not allowed is a failure without an error text.
    EXPECT_TRUE(result || !result.error.empty()) << round;
    if (!result) continue;
    // Text bytes are read on first use: damage there reads as empty with a reason.
    for (const auto& name : result.bundle->GetAllAssetNames()) {
      // A load with the wrong type gives null, so this condition picks out the text assets.
      if (auto text = result.bundle->LoadAsset<engine::TextAsset>(name)) {
        // The good bundle's text is not empty, so an empty result without an error would mean that
        // damage had gone unreported.
        EXPECT_TRUE(!text->text().empty() || !text->error().empty()) << round;
      }
    }
  }
}

}  // namespace
