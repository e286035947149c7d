/*
 * Builds bundles from a JSON description and opens the results with the engine's own reader, so
 * writer and reader are checked against each other. Description() gives one valid input, which the
 * tests use whole or spoil in a single place. Smaller inputs from Bundle() cover the order of
 * dependencies and the refusal of cycles. The last test goes through the command line and checks
 * exit codes and messages. Refused input must leave the output folder uncreated, which the tests
 * check after each failure.
 */
#include "tools/shellpack/BundleBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "engine/animation/CurveData.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/Texture.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/DataAsset.h"
#include "engine/bundle/Template.h"
#include "engine/bundle/TextAsset.h"
#include "engine/io/AtomicFile.h"
#include "tests/engine/bundle/BundleFiles.h"
#include "tools/shellpack/PackError.h"
#include "tools/shellpack/Shellpack.h"

namespace {

using engine::AssetBundle;
using json = nlohmann::json;
using shellpack::BundleBuilder;
namespace fs = std::filesystem;

// A valid description with two bundles: one without the filler byte, one with the default.
// BadDescriptionsFailBeforeAnythingIsWritten addresses bundles, assets and sprites here by index,
// so reordering or inserting entries means adjusting its pointers.
json Description() {
  return json::parse(R"({
    "bundles": [
      {"name": "common/atlas.assetpak", "filler": false,
       "assets": [{"name": "atlas", "kind": "texture", "width": 64, "height": 32,
                   "sprites": [{"name": "z", "rect": [32, 0, 32, 32]},
                               {"name": "a", "rect": [0, 0, 32, 32], "pivot": [0, 0]}]},
                  {"name": "icon", "kind": "sprite", "texture": "atlas", "rect": [0, 0, 8, 8]}]},
      {"name": "ui/main.assetpak",
       "dependencies": ["common/atlas.assetpak"],
       "assets": [{"name": "MainPanel", "kind": "template", "file": "templates/main.json",
                   "references": ["common/atlas.assetpak"]},
                  {"name": "Dialog", "kind": "template", "tree": {"name": "Dialog"}},
                  {"name": "readme", "kind": "text", "file": "texts/readme.txt"},
                  {"name": "hello", "kind": "text", "text": "hi"},
                  {"name": "config", "kind": "data", "type": "GameConfig", "data": {"speed": 3}},
                  {"name": "fall", "kind": "data", "type": "CurveData",
                   "data": {"keys": [{"time": 0, "value": 1}], "postWrapMode": 2}}]}
    ],
    "withVariant": []})");
}

class BundleBuilderTest : public ::testing::Test {
 protected:
  // Creates the two files that the description names, but not out(). A later check that out() does
  // not exist therefore shows that the builder wrote nothing.
  BundleBuilderTest() {
    fs::create_directories(in() / "templates");
    fs::create_directories(in() / "texts");
    bundletest::WriteFile(in() / "templates/main.json", R"({"name": "MainPanel"})");
    bundletest::WriteFile(in() / "texts/readme.txt", "read me\n");
  }
  fs::path in() const { return dir_.path() / "in"; }
  fs::path out() const { return dir_.path() / "out"; }
  bundletest::TempDir dir_;
};

TEST_F(BundleBuilderTest, BuiltBundlesOpenWithTheEngineReader) {
  // The returned paths follow the order of the description, with the manifest bundle last.
  auto written = BundleBuilder::Build(Description(), in(), out());
  EXPECT_EQ(written,
            (std::vector<fs::path>{out() / "common/atlas.assetpak", out() / "ui/main.assetpak",
                                   out() / "StreamingAssets"}));

  // "filler": false opens at 0; the default filler byte means offset 1; the manifest has none.
  auto atlas = AssetBundle::LoadFromFile(out() / "common/atlas.assetpak", 0);
  auto main = AssetBundle::LoadFromFile(out() / "ui/main.assetpak", 1);
  auto manifestBundle = AssetBundle::LoadFromFile(out() / "StreamingAssets", 0);
  ASSERT_TRUE(atlas) << atlas.error;
  ASSERT_TRUE(main) << main.error;
  ASSERT_TRUE(manifestBundle) << manifestBundle.error;
  // The same file must not open at offset 0, because the filler byte stands before the bundle's
  // real start.
  EXPECT_FALSE(AssetBundle::LoadFromFile(out() / "ui/main.assetpak", 0));

  auto slices =
      atlas.bundle->LoadAssetWithSubAssets("atlas", engine::AssetType::Of<engine::Sprite>());
  ASSERT_EQ(slices.size(), 2u);
  // Sprites keep the order of the description: "z" comes before "a", so the list is not sorted by
  // name.
  EXPECT_EQ(slices[0]->name(), "z");
  EXPECT_EQ(std::static_pointer_cast<engine::Sprite>(slices[1])->pivot(), (engine::Vec2{0, 0}));
  // The "icon" sprite is an asset of its own that cuts its rect from the "atlas" texture; it is
  // not one of that texture's two slices.
  EXPECT_EQ(atlas.bundle->LoadAsset<engine::Sprite>("icon")->rect(), (engine::Rect{0, 0, 8, 8}));

  EXPECT_EQ(main.bundle->GetAllAssetNames(),
            (std::vector<std::string>{"MainPanel", "Dialog", "readme", "hello", "config", "fall"}));
  EXPECT_EQ(main.bundle->LoadAsset<engine::Template>("MainPanel")->tree()["name"], "MainPanel");
  EXPECT_EQ(main.bundle->LoadAsset<engine::TextAsset>("readme")->text(), "read me\n");
  EXPECT_EQ(main.bundle->LoadAsset<engine::TextAsset>("hello")->text(), "hi");
  EXPECT_EQ(main.bundle->LoadAsset<engine::DataAsset>("config")->typeName(), "GameConfig");
  auto fall = main.bundle->LoadAsset<engine::CurveData>("fall");
  ASSERT_TRUE(fall);
  // The key gives only time 0 and value 1; the two fields left out read back as 0. The wrap mode 2
  // of the description becomes PingPong.
  EXPECT_EQ(fall->cure->keys(), (std::vector<engine::Keyframe>{{0, 1, 0, 0}}));
  EXPECT_EQ(fall->cure->postWrapMode, engine::CurveWrapMode::PingPong);
  // References belong to a single asset, apart from the dependencies of the bundle, which are read
  // from the manifest below.
  EXPECT_EQ(main.bundle->GetAssetReferences("MainPanel"),
            std::vector<std::string>{"common/atlas.assetpak"});

  auto manifest = manifestBundle.bundle->LoadAsset<engine::AssetBundleManifest>(
      engine::BundleFormat::kManifestAssetName);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->GetAllAssetBundles(),
            (std::vector<std::string>{"common/atlas.assetpak", "ui/main.assetpak"}));
  EXPECT_EQ(manifest->GetAllDependencies("ui/main.assetpak"),
            std::vector<std::string>{"common/atlas.assetpak"});
}

// One way to spoil the valid description: the value is put at the pointer, and the error must
// contain the reason.
struct BadDescription {
  const char* name;
  const char* pointer;  // JSON pointer into the description
  json value;
  const char* reason;
};

TEST_F(BundleBuilderTest, BadDescriptionsFailBeforeAnythingIsWritten) {
  // Each value breaks one rule. The slice at x 60 with width 8 would end at 68 in a texture 64
  // wide. Renaming the second bundle to the first one's name also makes it depend on itself, yet
  // the duplicate is what must be reported.
  const BadDescription cases[] = {
      {"upper-case name", "/bundles/1/name", "UI/Main.assetpak", "must be a lower-case"},
      {"no extension", "/bundles/1/name", "ui/main", "ending in \".assetpak\""},
      {"unsafe name", "/bundles/1/name", "../main.assetpak", "relative path"},
      {"duplicate bundle", "/bundles/1/name", "common/atlas.assetpak", "duplicate bundle"},
      {"unknown dependency", "/bundles/1/dependencies/0", "none.assetpak", "is not described"},
      {"self dependency", "/bundles/1/dependencies/0", "ui/main.assetpak", "depends on itself"},
      {"unsafe file", "/bundles/1/assets/0/file", "../secret.json", "not a safe relative path"},
      {"missing file", "/bundles/1/assets/2/file", "texts/none.txt", "cannot read"},
      {"unknown kind", "/bundles/1/assets/3/kind", "mesh", "unknown kind \"mesh\""},
      {"slice outside", "/bundles/0/assets/0/sprites/0/rect", {60, 0, 8, 8}, "is not inside"},
      {"sprite of no texture", "/bundles/0/assets/1/texture", "nothing", "is not a texture"},
      {"huge number", "/bundles/0/assets/1/rect/0", 1e300, "must be a number"},
      {"unknown key", "/bundles/0/filer", true, "unknown key \"filer\""},
      {"bad curve", "/bundles/1/assets/5/data/postWrapMode", 7, "\"postWrapMode\" must be 0"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that one fault never hides behind another.
    json description = Description();
    // Assigning through a pointer adds a key that is not there yet, which is how the unknown key
    // "filer" gets in.
    description[json::json_pointer(c.pointer)] = c.value;
    try {
      BundleBuilder::Build(description, in(), out());
      ADD_FAILURE() << c.name << ": built";
    } catch (const shellpack::PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
          << c.name << ": got \"" << e.what() << "\"";
    }
    // Holds even when the fault is in the second bundle or in an input file that cannot be read:
    // all checks come before the first write.
    EXPECT_FALSE(fs::exists(out())) << c.name;
  }
}

// A bundle with no assets, for tests that care only about dependencies. The extension is added to
// the name, but the dependencies must be passed with theirs.
json Bundle(const std::string& name, const std::vector<std::string>& dependencies) {
  return json{{"name", name + ".assetpak"}, {"dependencies", dependencies}};
}

using Lists = std::map<std::string, std::vector<std::string>>;

// The manifest's lists, by short name, without the extension.
Lists ManifestLists(const fs::path& folder) {
  auto opened = AssetBundle::LoadFromFile(folder / "StreamingAssets", 0);
  EXPECT_TRUE(opened) << opened.error;
  Lists lists;
  // EXPECT_TRUE does not leave the function, so a manifest that failed to open must be stopped
  // here before it is used.
  if (!opened) return lists;
  auto manifest = opened.bundle->LoadAsset<engine::AssetBundleManifest>(
      engine::BundleFormat::kManifestAssetName);
  // Drops the 9 characters of ".assetpak".
  auto shortName = [](std::string name) { return name.substr(0, name.size() - 9); };
  for (const std::string& bundle : manifest->GetAllAssetBundles()) {
    // Looking the name up creates its entry, so a bundle without dependencies still appears, with
    // an empty list.
    auto& list = lists[shortName(bundle)];
    for (const std::string& d : manifest->GetAllDependencies(bundle)) list.push_back(shortName(d));
  }
  return lists;
}

TEST_F(BundleBuilderTest, ManifestListsAreCompleteInLoadOrder) {
  // The manifest lists indirect dependencies too, each one after whatever it needs itself. In the
  // chain, "a" names only "b" but gets c, b. In the diamond, "a" gets d once, then b and c in the
  // order it names them, although the bundles are described in reverse.
  const struct {
    const char* name;
    json bundles;
    Lists lists;
  } cases[] = {
      {"chain of direct lists",
       {Bundle("a", {"b.assetpak"}), Bundle("b", {"c.assetpak"}), Bundle("c", {})},
       {{"a", {"c", "b"}}, {"b", {"c"}}, {"c", {}}}},
      {"complete list in another order",
       {Bundle("a", {"b.assetpak", "c.assetpak"}), Bundle("b", {"c.assetpak"}), Bundle("c", {})},
       {{"a", {"c", "b"}}, {"b", {"c"}}, {"c", {}}}},
      {"diamond described backwards",
       {Bundle("d", {}), Bundle("c", {"d.assetpak"}), Bundle("b", {"d.assetpak"}),
        Bundle("a", {"b.assetpak", "c.assetpak"})},
       {{"a", {"d", "b", "c"}}, {"b", {"d"}}, {"c", {"d"}}, {"d", {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own output folder, so a manifest left by an earlier case cannot be read
    // by mistake.
    BundleBuilder::Build(json{{"bundles", c.bundles}}, in(), out() / c.name);
    EXPECT_EQ(ManifestLists(out() / c.name), c.lists);
  }
}

TEST_F(BundleBuilderTest, DependencyCyclesAreRefused) {
  // The message follows the cycle from its first member back to itself. In the second case "t"
  // leads into the cycle without being part of it, so the path starts at "x".
  const struct {
    const char* name;
    json bundles;
    const char* reason;
  } cases[] = {
      {"two",
       {Bundle("a", {"b.assetpak"}), Bundle("b", {"a.assetpak"})},
       "bundle 'a.assetpak': dependency cycle a.assetpak -> b.assetpak -> a.assetpak"},
      {"three below a tail",
       {Bundle("t", {"x.assetpak"}), Bundle("x", {"y.assetpak"}), Bundle("y", {"z.assetpak"}),
        Bundle("z", {"x.assetpak"})},
       "dependency cycle x.assetpak -> y.assetpak -> z.assetpak -> x.assetpak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      BundleBuilder::Build(json{{"bundles", c.bundles}}, in(), out());
      // Reached only if the build did not throw; without it, an accepted cycle would be missed by
      // the reason check.
      ADD_FAILURE() << "built";
    } catch (const shellpack::PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(out()));
  }
}

TEST_F(BundleBuilderTest, CommandLine) {
  // The description is placed in in(), beside the folders its assets name, because the command
  // takes no separate input folder.
  engine::io::WriteFileAtomic(in() / "description.json", Description().dump());
  // Runs one command with its output kept in memory. Error text is copied out only when the caller
  // passes a place for it.
  auto run = [](std::vector<std::string> args, std::string* err = nullptr) {
    std::ostringstream o, e;
    int code = shellpack::RunShellpack(args, o, e);
    if (err) *err = e.str();
    return code;
  };
  std::string err;
  // Wrong arguments give kExitUsage, while a well-formed command whose work fails gives
  // kExitFailed.
  EXPECT_EQ(run({}, &err), shellpack::kExitUsage);
  EXPECT_NE(err.find("bundle DESCRIPTION.json OUTDIR"), std::string::npos);
  EXPECT_EQ(run({"frobnicate"}, &err), shellpack::kExitUsage);
  EXPECT_NE(err.find("unknown command \"frobnicate\""), std::string::npos);
  EXPECT_EQ(run({"bundle", "only-one"}), shellpack::kExitUsage);
  EXPECT_EQ(run({"bundle", (in() / "none.json").string(), out().string()}, &err),
            shellpack::kExitFailed);
  EXPECT_NE(err.find("cannot read"), std::string::npos);
  EXPECT_EQ(run({"bundle", (in() / "description.json").string(), out().string()}),
            shellpack::kExitOk);
  EXPECT_TRUE(AssetBundle::LoadFromFile(out() / "ui/main.assetpak", 1));

  engine::io::WriteFileAtomic(
      in() / "cycle.json",
      json{{"bundles", {Bundle("a", {"b.assetpak"}), Bundle("b", {"a.assetpak"})}}}.dump());
  // Uses a new output folder, because out() already exists from the successful run and could not
  // show that nothing was written.
  EXPECT_EQ(run({"bundle", (in() / "cycle.json").string(), (dir_.path() / "c").string()}, &err),
            shellpack::kExitFailed);
  EXPECT_NE(err.find("dependency cycle"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir_.path() / "c"));
}

}  // namespace
