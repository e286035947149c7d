/*
 * Runs the resource manager against small bundles and dependency manifests written to temporary
 * package and data folders. Files come first, then Start, which reads the manifest; after that a
 * load takes references along the whole dependency tree and a release gives them back, closing
 * bundles that reach zero. The tests read the outcome from the manager's records and the log.
 * Asynchronous requests move on when the harness steps frames, and a broadcast makes the manager
 * reread its manifest, the first time from the data folder. Tests that start several managers
 * destroy the scene and reset the static state in between.
 */
#include "assets/ResourceManager.h"

#include <gtest/gtest.h>

#include <map>

#include "assets/Exports.h"
#include "core/AppConst.h"
#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/Texture.h"
#include "engine/bundle/TextAsset.h"
#include "scripting/binding/Binding.h"
#include "tests/assets/BundleFixture.h"
#include "tests/fixtures/HostileJson.h"

namespace {

using assettest::BundleFixture;
using assettest::Deps;
using engine::AssetType;
using Norvane::AppConst;
using Norvane::LoadAssetRequest;
using Strings = std::vector<std::string>;

const AssetType kTexture = AssetType::Of<engine::Texture>();

class ResourceManagerTest : public BundleFixture {};

// --- Reference tree ------------------------------------------------------------------------

struct TreeCase {
  const char* name;
  Deps manifest;
  std::string root;
  // A bundle's count is the number of paths that lead to it from the root. In the diamond, d is
  // reached as a-d, a-b-d and a-c-d, which gives 3.
  std::map<std::string, int> counts;  // after one load
  // Dependencies open before the bundle that needs them, and a bundle already open is not opened
  // again: b pulls in d first, so c and a find it there.
  Strings openOrder;
  // Release runs the other way, from the root down. In the diamond d goes last, because its count
  // reaches zero only after a, b and c have each given back their reference.
  Strings unloadOrder;
};

TEST_F(ResourceManagerTest, ReferenceTreeCountsOpensAndUnloads) {
  const std::vector<TreeCase> cases = {
      {"P/Q/R",
       assettest::Pqr(),
       "p.assetpak",
       {{"p.assetpak", 1}, {"q.assetpak", 1}, {"r.assetpak", 2}},
       {"r.assetpak", "q.assetpak", "p.assetpak"},
       {"p.assetpak", "q.assetpak", "r.assetpak"}},
      {"diamond",
       {{"a.assetpak", {"b.assetpak", "c.assetpak", "d.assetpak"}},
        {"b.assetpak", {"d.assetpak"}},
        {"c.assetpak", {"d.assetpak"}},
        {"d.assetpak", {}}},
       "a.assetpak",
       {{"a.assetpak", 1}, {"b.assetpak", 1}, {"c.assetpak", 1}, {"d.assetpak", 3}},
       {"d.assetpak", "b.assetpak", "c.assetpak", "a.assetpak"},
       {"a.assetpak", "b.assetpak", "c.assetpak", "d.assetpak"}},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    WritePackage(c.manifest);
    Start();
    // Drops what start-up logged, so that the open order below holds nothing but the tree's own
    // bundles.
    h.logs().Clear();
    ASSERT_NE(rm->LoadAssetBundle(c.root), nullptr);
    for (const auto& [name, count] : c.counts) EXPECT_EQ(Count(name), count) << name;
    Strings opened;
    // The log names whole paths; cutting off the package root leaves names that compare with the
    // expected order.
    for (const std::string& path : Logged("LoadFile::>> "))
      opened.push_back(path.substr(packRoot.size()));
    EXPECT_EQ(opened, c.openOrder);

    // A second load doubles every count; one release brings them back.
    rm->LoadAssetBundle(c.root);
    for (const auto& [name, count] : c.counts) EXPECT_EQ(Count(name), 2 * count) << name;
    // The counts go from 2n to n, so no bundle reaches zero and none may be unloaded yet.
    rm->UnLoadAssetBundle(c.root, false);
    for (const auto& [name, count] : c.counts) EXPECT_EQ(Count(name), count) << name;
    EXPECT_TRUE(Logged("", " has been unloaded successfully").empty());

    rm->UnLoadAssetBundle(c.root, true);
    EXPECT_EQ(Logged("", " has been unloaded successfully"), c.unloadOrder);
    for (const auto& [name, count] : c.counts) {
      EXPECT_EQ(rm->FindRecord(name), nullptr) << name;
      // The cached dependency list has to go along with the record, or a later load could work
      // from an outdated list.
      EXPECT_FALSE(rm->m_Dependencies.contains(name)) << name;
    }
    EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);  // the manifest bundle
    EXPECT_EQ(h.logs().Messages(engine::LogType::Error), Strings{});
    // The next case needs a manager that reads its own manifest, so the old one is destroyed at
    // once, without waiting for a frame, and the static state is reset.
    h.scene().DestroyAllNow();
    Norvane::ResourceManager::ResetForTests();
  }
}

// --- Names and the filler byte -------------------------------------------------------------

TEST_F(ResourceManagerTest, ShortAndFullNames) {
  WriteManifest(packRoot, {{"ui/main.assetpak", {}}});
  WriteContent(packRoot, "ui/main.assetpak");
  WriteContent(packRoot, "UI/Main");
  Start();
  // Loading an asset takes a short name, which is put in lower case and given the extension:
  // "UI/Main" becomes "ui/main.assetpak". Loading a bundle takes its name as it stands, so the
  // same text below opens a different file with a record of its own.
  EXPECT_NE(rm->LoadAsset("UI/Main", "readme", AssetType::Of<engine::TextAsset>()), nullptr);
  EXPECT_EQ(Count("ui/main.assetpak"), 1);
  EXPECT_NE(rm->LoadAssetBundle("UI/Main"), nullptr);
  EXPECT_EQ(Count("UI/Main"), 1);
  EXPECT_TRUE(h.logs().Contains("LoadFile::>> " + packRoot + "UI/Main"));
  // The asset load queued its bundle for the batched release; the direct bundle load did not.
  EXPECT_EQ(rm->waitUnloadAssets, Strings{"ui/main.assetpak"});
}

TEST_F(ResourceManagerTest, FillerByteFollowsZipMode) {
  struct Case {
    bool zipMode;
    int filler;  // negative: none
    bool opens;
  };
  // In zip mode one leading byte is skipped whatever its value. 'P' is the telling one, since a
  // zip file itself starts with "PK": a check that looked at the byte could take it for the
  // archive's start. Without a filler the skip eats the archive's own first byte, and with zip
  // mode off an extra byte spoils the open.
  const Case cases[] = {{true, 0x00, true}, {true, 0xff, true}, {true, 'P', true},
                        {true, -1, false},  {false, -1, true},  {false, 0x00, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zip " << c.zipMode << " filler " << c.filler);
    AppConst::assetBundleZipMode = c.zipMode;
    WriteManifest(packRoot, {{"b.assetpak", {}}});  // never has the byte
    WriteContent(packRoot, "b.assetpak", c.filler);
    Start();
    ASSERT_NE(rm->manifest, nullptr);
    EXPECT_EQ(rm->LoadAssetNeedUnLoad("b", "atlas", kTexture) != nullptr, c.opens);
    EXPECT_EQ(h.logs().Contains("uri LoadFromFile error:" + packRoot + "b.assetpak"), !c.opens);
    // The error line is searched for in the whole log, so one left by a failing case would count
    // against the next case.
    h.logs().Clear();
    h.scene().DestroyAllNow();
    Norvane::ResourceManager::ResetForTests();
  }
}

// --- Failures and untrusted input ----------------------------------------------------------

TEST_F(ResourceManagerTest, FailedOpensLeaveNothingBehind) {
  // p has no file, bad is not an archive and cut is half of a good bundle. Each depends on q,
  // which does open, so each failure has a reference to give back.
  WriteManifest(packRoot, {{"p.assetpak", {"q.assetpak"}},
                           {"q.assetpak", {}},
                           {"bad.assetpak", {"q.assetpak"}},
                           {"cut.assetpak", {"q.assetpak"}}});
  WriteContent(packRoot, "q.assetpak");
  WriteBytes(packRoot + "bad.assetpak", "xnot a zip archive at all");
  std::string whole = ContentBytes();
  WriteBytes(packRoot + "cut.assetpak", whole.substr(0, whole.size() / 2));
  Start();
  for (const char* name : {"p.assetpak", "bad.assetpak", "cut.assetpak"}) {
    SCOPED_TRACE(name);
    h.logs().Clear();
    EXPECT_EQ(rm->LoadAssetBundle(name), nullptr);
    EXPECT_EQ(h.logs().Count("uri LoadFromFile error:" + packRoot + name), 1);
    EXPECT_EQ(rm->FindRecord(name), nullptr);
    EXPECT_EQ(rm->FindRecord("q.assetpak"), nullptr);  // the dependency's reference went back
  }
  // The file appears: the next load opens it.
  WriteContent(packRoot, "p.assetpak");
  // A failure is not remembered: with the file in place the same name opens, and the counts start
  // from 1.
  EXPECT_NE(rm->LoadAssetBundle("p.assetpak"), nullptr);
  EXPECT_EQ(Count("p.assetpak"), 1);
  EXPECT_EQ(Count("q.assetpak"), 1);

  // A release of a name never loaded changes nothing and says so.
  h.logs().Clear();
  rm->UnLoadAsset("Never", false);
  EXPECT_EQ(h.logs().Count("UnLoadDependencies error:never.assetpak"), 1);
  EXPECT_EQ(Count("p.assetpak"), 1);
}

TEST_F(ResourceManagerTest, RefusedNames) {
  WriteManifest(packRoot, {});
  Start();
  h.logs().Clear();
  // Empty names are ignored without a word, unlike the refused names below, which each log an
  // error.
  rm->LoadAssetBundle("");
  rm->UnLoadAsset("", true);
  rm->LoadAsset("", "a", kTexture);
  EXPECT_TRUE(h.logs().Messages().empty());

  // Names that climb out of the root, are absolute, or hold a backslash, colon or zero byte are
  // refused, as is the manifest's own bundle. The explicit length of 12 keeps the text behind the
  // zero byte; without it the string would end after "a".
  const std::string refused[] = {"../x.assetpak",
                                 "/abs.assetpak",
                                 "a\\b.assetpak",
                                 "c:d.assetpak",
                                 std::string("a\0b.assetpak", 12),
                                 "StreamingAssets"};
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    h.logs().Clear();
    EXPECT_EQ(rm->LoadAssetBundle(name), nullptr);
    EXPECT_EQ(h.logs().Count("uri LoadFromFile error:" + packRoot + name), 1);
  }
  // The manifest bundle has a record with a count of 0, so neither the refused load nor a thorough
  // release may change or close it.
  EXPECT_EQ(Count("StreamingAssets"), 0);
  rm->UnLoadAssetBundle("StreamingAssets", true);
  ASSERT_NE(rm->FindRecord("StreamingAssets"), nullptr);
  EXPECT_FALSE(rm->assetbundle->IsDestroyed());
}

TEST_F(ResourceManagerTest, UntrustedManifestListsAreRefused) {
  // Four kinds of bad list: a and b name each other, s names itself, u names a bundle that the
  // manifest does not list, and e names a path outside the root. The total of 5 refusals below
  // shows that the good lists of ok and z pass.
  Deps manifest = {{"a.assetpak", {"b.assetpak"}},
                   {"b.assetpak", {"a.assetpak"}},
                   {"s.assetpak", {"s.assetpak"}},
                   {"u.assetpak", {"nowhere.assetpak"}},
                   {"e.assetpak", {"../e.assetpak"}},
                   {"ok.assetpak", {"z.assetpak"}},
                   {"z.assetpak", {}}};
  WritePackage(manifest);
  Start();
  for (const char* name : {"a.assetpak", "b.assetpak", "s.assetpak", "u.assetpak", "e.assetpak"})
    EXPECT_EQ(h.logs().Count("manifest: dependency list of " + std::string(name) + " refused"), 1)
        << name;
  EXPECT_EQ(h.logs().Count("refused"), 5);
  // Refused lists read as empty: each bundle opens alone; the good list still works.
  EXPECT_NE(rm->LoadAssetBundle("a.assetpak"), nullptr);
  EXPECT_EQ(Count("a.assetpak"), 1);
  EXPECT_EQ(rm->FindRecord("b.assetpak"), nullptr);
  EXPECT_NE(rm->LoadAssetBundle("ok.assetpak"), nullptr);
  EXPECT_EQ(Count("z.assetpak"), 1);
}

// Each bundle names the next: a chain of `length` bundles takes length - 1 steps.
Deps Chain(const std::string& prefix, int length) {
  // With a length of 3 this gives 0 to 1 to 2, where the last list is empty: three bundles, two
  // steps.
  Deps chain;
  for (int i = 0; i < length; ++i)
    chain.push_back(
        {prefix + std::to_string(i) + ".assetpak",
         i + 1 < length ? Strings{prefix + std::to_string(i + 1) + ".assetpak"} : Strings{}});
  return chain;
}

// 25 bundles whose complete lists make 2^24 paths from the first.
Deps Paths2To24() {
  Deps manifest;
  for (int i = 0; i < 25; ++i) {
    Strings deps;
    // Each bundle lists all later ones, so its paths are 1 plus the sum of theirs: w24 has 1, w23
    // has 2, w22 has 4, and so on up to 16777216 for w0.
    for (int j = i + 1; j < 25; ++j) deps.push_back("w" + std::to_string(j) + ".assetpak");
    manifest.push_back({"w" + std::to_string(i) + ".assetpak", deps});
  }
  return manifest;
}

TEST_F(ResourceManagerTest, TreesBeyondTheCapsAreRefused) {
  // Too many paths, and a chain of 100 bundles deeper than the depth cap.
  Deps manifest = Paths2To24();
  // The two roots meet different caps. c0 is 99 steps deep, while w0 is at most 24 deep and is
  // refused for its number of paths.
  Deps chain = Chain("c", 100);
  manifest.insert(manifest.end(), chain.begin(), chain.end());
  // Only the manifest is written, no bundle files, so the refusal has to come from the lists
  // alone, before an open is tried.
  WriteManifest(packRoot, manifest);
  Start();
  for (const char* root : {"w0.assetpak", "c0.assetpak"}) {
    h.logs().Clear();
    EXPECT_EQ(rm->LoadAssetBundle(root), nullptr);
    EXPECT_EQ(h.logs().Count("LoadAssetBundle error: the dependency tree of " + std::string(root)),
              1);
    EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);
  }
}

TEST_F(ResourceManagerTest, ChainAtTheDepthCapLoadsAndReleasesWhole) {
  // c0 ... c64 take 64 steps, as deep as a tree may go; d0 ... d65 one more.
  Deps manifest = Chain("c", 65);
  Deps longer = Chain("d", 66);
  manifest.insert(manifest.end(), longer.begin(), longer.end());
  WritePackage(manifest);
  Start();
  h.logs().Clear();
  ASSERT_NE(rm->LoadAssetBundle("c0.assetpak"), nullptr);
  // The 65 bundles of the chain and the manifest bundle.
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 66u);
  EXPECT_EQ(Count("c64.assetpak"), 1);
  rm->UnLoadAssetBundle("c0.assetpak", true);
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);  // the manifest bundle alone

  bool served = false;
  rm->LoadAssetNeedUnloadAsyncForHost(
      "C0", "atlas", kTexture, [&](LoadAssetRequest& r) { served = r.loadObj != nullptr; }, {});
  // Each bundle waits for the one it depends on, so a chain of 65 opens needs many frames.
  h.Step(100);
  EXPECT_TRUE(served);
  EXPECT_EQ(Count("c64.assetpak"), 1);
  rm->UnLoadAsset("C0", false);
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);
  EXPECT_EQ(h.logs().Messages(engine::LogType::Error), Strings{});

  // One step more is refused before anything opens; its tail is a chain at the cap.
  EXPECT_EQ(rm->LoadAssetBundle("d0.assetpak"), nullptr);
  EXPECT_EQ(h.logs().Count("LoadAssetBundle error: the dependency tree of d0.assetpak"), 1);
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);
  EXPECT_NE(rm->LoadAssetBundle("d1.assetpak"), nullptr);
  EXPECT_EQ(Count("d65.assetpak"), 1);
  // The root d1 starts a chain of 65 bundles, d1 to d65, which is 64 steps and just fits. A single
  // release then takes the whole chain back to zero.
  rm->UnLoadAssetBundle("d1.assetpak", false);
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);
}

TEST_F(ResourceManagerTest, TreeSizesFollowTheManifest) {
  const std::string refused = "LoadAssetBundle error: the dependency tree of w0.assetpak";
  // Both folders use the same names w0 to w24, but the package lists form the tree with too many
  // paths and the data lists a plain chain. A verdict on w0 kept from one manifest would therefore
  // be wrong under the other.
  WritePackage(Paths2To24());
  WriteManifest(dataRoot, Chain("w", 25));
  for (const auto& d : Chain("w", 25)) WriteContent(dataRoot, d.bundle);
  Start();
  // The second call has to be refused and logged like the first, so the count of lines follows the
  // number of calls.
  for (int call = 1; call <= 2; ++call) {
    EXPECT_EQ(rm->LoadAssetBundle("w0.assetpak"), nullptr);
    EXPECT_EQ(h.logs().Count(refused), call);
  }
  Messenger::Broadcast<>(GameEvent2::OnUpdataComplete);  // the data folder's chain
  ASSERT_NE(rm->LoadAssetBundle("w0.assetpak"), nullptr);
  EXPECT_EQ(Count("w24.assetpak"), 1);

  // The manifest changes under the open chain: the lists cached for it still make its tree
  // until they are dropped with their records.
  WriteManifest(dataRoot, Paths2To24());
  Messenger::Broadcast<>(GameEvent2::OnUpdataComplete);
  ASSERT_NE(rm->LoadAssetBundle("w0.assetpak"), nullptr);
  EXPECT_EQ(Count("w24.assetpak"), 2);
  // Two loads need two releases. Only then do the records and their cached lists go, and the next
  // load sees the new manifest's tree and is refused, the third refusal in a log that is never
  // cleared here.
  rm->UnLoadAssetBundle("w0.assetpak", false);
  rm->UnLoadAssetBundle("w0.assetpak", false);
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);
  EXPECT_EQ(rm->LoadAssetBundle("w0.assetpak"), nullptr);
  EXPECT_EQ(h.logs().Count(refused), 3);
}

// Bundles whose JSON would cost far more to parse or hold than their size: each is refused
// while it is read, with the load's error line and the reason, and leaves no record.
TEST_F(ResourceManagerTest, HostileJsonIsRefusedWithTheLoadLine) {
  namespace hostile = fixtures::hostile;
  const std::string deepTemplate = "{\"children\": " + hostile::Deep(100000) + "}";
  // The limits on values and strings run over the whole bundle, not over one entry. Two entries of
  // 400000 values stay below 1048576 and the third passes it; two strings of 11 MiB stay below 32
  // MiB and the third makes 33. That is why the reason names d2.json in both cases.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"wide.assetpak", hostile::AssetsBundle(hostile::Wide(400000)),
       "index.json: an array or object of more than 16384 elements"},
      {"deep.assetpak",
       [&] {
         engine::ZipWriter zip;
         zip.Add("index.json",
                 R"({"format": 1, "assets": [{"name": "t", "kind": "template", "entry": "t"}]})");
         zip.Add("t", deepTemplate);
         return zip.Finish();
       }(),
       "t: nested more than 128 levels deep"},
      {"values.assetpak", hostile::DataBundle({hostile::ManyValues(1 << 20)}),
       "d0.json: more than 1048576 JSON values in the bundle"},
      {"budget.assetpak", hostile::DataBundle(Strings(3, hostile::ManyValues(400000))),
       "d2.json: more than 1048576 JSON values in the bundle"},
      {"strings.assetpak", hostile::DataBundle(Strings(3, hostile::LongString(11 << 20))),
       "d2.json: more than 33554432 bytes of JSON strings in the bundle"},
  };
  WriteManifest(packRoot, {});
  // The "x" in front is the filler byte that zip mode skips.
  for (const auto& c : cases) WriteBytes(packRoot + c.name, "x" + c.bytes);
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.logs().Clear();
    EXPECT_EQ(rm->LoadAssetBundle(c.name), nullptr);
    EXPECT_EQ(h.logs().Count("uri LoadFromFile error:" + packRoot + c.name), 1);
    EXPECT_EQ(h.logs().Count(c.reason), 1);
    EXPECT_EQ(rm->FindRecord(c.name), nullptr);
  }
  // The asynchronous open refuses the same way.
  h.logs().Clear();
  bool called = false;
  rm->LoadAssetNeedUnloadAsyncForHost("Wide", "x", kTexture,
                                      [&](LoadAssetRequest&) { called = true; }, {});
  h.Step(5);
  // A request whose bundle fails to open is dropped without calling its completion, so callers
  // learn of it from the log.
  EXPECT_FALSE(called);
  EXPECT_EQ(h.logs().Count("OnAsyncLoadAssetBundle--->>>wide.assetpak error!!!"), 1);
  EXPECT_EQ(h.logs().Count(cases[0].reason), 1);
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);
}

TEST_F(ResourceManagerTest, NoManifestMeansNoDependencies) {
  WriteContent(packRoot, "p.assetpak");
  Start();
  EXPECT_EQ(h.logs().Count("uri LoadFromFile error:" + packRoot + "StreamingAssets"), 1);
  EXPECT_EQ(rm->manifest, nullptr);
  // Without a manifest the bundle still opens, with an empty dependency list, and adds no second
  // error to the one from start-up.
  EXPECT_NE(rm->LoadAssetBundle("p.assetpak"), nullptr);
  EXPECT_EQ(h.logs().Messages(engine::LogType::Error).size(), 1u);

  // Editor-resource mode: no manifest read, one error per read, and loads refuse cleanly.
  h.scene().DestroyAllNow();
  Norvane::ResourceManager::ResetForTests();
  h.logs().Clear();
  // Set before Start, because start-up already tries to read the manifest.
  AppConst::IsUseEditorRes = true;
  Start();
  EXPECT_EQ(h.logs().Messages(engine::LogType::Error).size(), 1u);
  EXPECT_EQ(rm->LoadAssetBundle("p.assetpak"), nullptr);
  // In this mode the path is the bare name with no root in front, so the file written to the
  // package above is not found.
  EXPECT_EQ(h.logs().Count("uri LoadFromFile error:p.assetpak"), 1);
}

// --- Root switch, thorough release, repeated set-up ---------------------------------------

TEST_F(ResourceManagerTest, RootSwitchUnloadsEverythingOnce) {
  WritePackage(assettest::Pqr());
  WriteManifest(dataRoot, assettest::Pqr());
  WriteContent(dataRoot, "p.assetpak");
  WriteContent(dataRoot, "q.assetpak");
  WriteContent(dataRoot, "r.assetpak");
  Start();
  int heard = 0;
  // Counts the announcement made before the first switch of roots; the later broadcast in this
  // test must not raise it again.
  Messenger::AddListener(GameEvent2::OnBeforeInitRes,
                         Callback<>::Bind(*rm, &heard, [&] { ++heard; }));
  // Keeping the pointer lets the test ask after the switch whether the texture was destroyed,
  // although it had been handed out.
  auto texture = rm->LoadAssetNeedUnLoad("P", "atlas", kTexture);
  ASSERT_NE(texture, nullptr);
  Messenger::Broadcast<>(GameEvent2::OnUpdataComplete);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(texture->IsDestroyed());
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);
  EXPECT_TRUE(rm->m_Dependencies.empty());
  EXPECT_EQ(rm->curResPath, dataRoot);
  EXPECT_EQ(rm->curResPathAsync, dataRoot);
  EXPECT_FALSE(rm->isPackRes);

  h.logs().Clear();
  // The script side may still release what it loaded before the switch. The record is gone by
  // then, so this logs an error and leaves the manifest bundle alone.
  rm->UnLoadAsset("P", true);
  EXPECT_EQ(h.logs().Count("UnLoadDependencies error:p.assetpak"), 1);
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);

  rm->LoadAssetBundle("p.assetpak");
  Messenger::Broadcast<>(GameEvent2::OnUpdataComplete);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(Count("p.assetpak"), 1);  // a later reread keeps the records
}

TEST_F(ResourceManagerTest, ThoroughReleaseDestroysTakenAssets) {
  WritePackage({{"t.assetpak", {}}});
  Start();
  // Either way the count reaches zero and the record goes. A plain release leaves the texture
  // usable by its holder, a thorough one destroys it.
  for (bool thorough : {false, true}) {
    auto texture = rm->LoadAssetNeedUnLoad("T", "atlas", kTexture);
    ASSERT_NE(texture, nullptr);
    rm->UnLoadAsset("T", thorough);
    EXPECT_EQ(rm->FindRecord("t.assetpak"), nullptr);
    EXPECT_EQ(texture->IsDestroyed(), thorough);
  }
}

TEST_F(ResourceManagerTest, SecondInitOnlyWarns) {
  WritePackage(assettest::Pqr());
  Start();
  rm->LoadAssetBundle("p.assetpak");
  h.logs().Clear();
  rm->Init();
  EXPECT_EQ(h.logs().Messages(engine::LogType::Warning).size(), 1u);
  EXPECT_EQ(Count("p.assetpak"), 1);
  // P, Q, R and the manifest bundle: the repeated call neither drops nor reopens anything.
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 4u);
}

// --- Asynchronous loads --------------------------------------------------------------------

struct Served {
  std::vector<std::string> order;
  std::vector<std::shared_ptr<engine::Object>> assets;
};

// The completion keeps a reference to the record it fills, so that object has to outlive the
// frames in which requests are served. The two lists grow together, which lets tests match an
// asset with its request by index.
std::function<void(LoadAssetRequest&)> Record(Served& served) {
  return [&served](LoadAssetRequest& r) {
    served.order.push_back(r.para.AsString());
    served.assets.push_back(r.loadObj);
  };
}

TEST_F(ResourceManagerTest, RequestsInOneFrameShareOneOpen) {
  WritePackage(assettest::Pqr());
  Start();
  Served served;
  rm->LoadAssetNeedUnloadAsyncForHost("P", "atlas", kTexture, Record(served), "first");
  // "P" and "p" both become p.assetpak, so this request joins the first one's queue entry instead
  // of starting a second open.
  rm->LoadAssetNeedUnloadAsyncForHost("p", "icon", AssetType::Of<engine::Sprite>(), Record(served),
                                      "second");
  EXPECT_TRUE(served.order.empty());
  ASSERT_EQ(rm->m_LoadRequests.size(), 1u);
  EXPECT_EQ(rm->m_LoadRequests["p.assetpak"].size(), 2u);
  EXPECT_TRUE(rm->FindRecord("r.assetpak")->isDownloading);
  h.Step();
  EXPECT_TRUE(served.order.empty());  // completions come frames later
  h.Step(10);
  EXPECT_EQ(served.order, (Strings{"first", "second"}));
  EXPECT_NE(served.assets[0], nullptr);
  EXPECT_NE(served.assets[1], nullptr);
  // Each served request holds one reference on the tree.
  EXPECT_EQ(Count("p.assetpak"), 2);
  EXPECT_EQ(Count("q.assetpak"), 2);
  // One load of P counts r twice, once directly and once through q, so two served requests make 4.
  EXPECT_EQ(Count("r.assetpak"), 4);
  EXPECT_TRUE(rm->m_LoadRequests.empty());
  EXPECT_EQ(h.logs().Messages(engine::LogType::Error), Strings{});

  // An open bundle: the request counts at once and completes in a later frame.
  rm->LoadAssetNeedUnloadAsyncForHost("P", "atlas", kTexture, Record(served), "third");
  EXPECT_EQ(Count("p.assetpak"), 3);
  EXPECT_EQ(served.order.size(), 2u);
  h.Step(3);
  EXPECT_EQ(served.order.back(), "third");
}

TEST_F(ResourceManagerTest, OverlappingTreesWaitForEachOthersOpens) {
  WritePackage(assettest::Pqr());
  Start();
  Served served;
  rm->LoadAssetNeedUnloadAsyncForHost("P", "atlas", kTexture, Record(served), "p");
  // Q lies inside P's tree, so both requests wait on the same opens of r and q.
  rm->LoadAssetNeedUnloadAsyncForHost("Q", "atlas", kTexture, Record(served), "q");
  // A synchronous load meanwhile takes the bundle being opened at once.
  EXPECT_NE(rm->LoadAssetBundle("r.assetpak"), nullptr);
  h.Step(10);
  ASSERT_EQ(served.order.size(), 2u);
  for (const auto& asset : served.assets) {
    ASSERT_NE(asset, nullptr);
    EXPECT_FALSE(asset->IsDestroyed());
  }
  EXPECT_EQ(Count("p.assetpak"), 1);
  EXPECT_EQ(Count("q.assetpak"), 2);
  // Two from P's tree, one from Q's and one from the synchronous load. A bundle opened twice or a
  // lost reference would show up here.
  EXPECT_EQ(Count("r.assetpak"), 2 + 1 + 1);
  EXPECT_EQ(h.logs().Messages(engine::LogType::Error), Strings{});
}

TEST_F(ResourceManagerTest, FailingOpenGivesBackItsTreeAndARetryWorks) {
  WriteManifest(packRoot, {{"x.assetpak", {"q.assetpak"}}, {"q.assetpak", {}}});
  WriteContent(packRoot, "q.assetpak");
  Start();
  bool called = false;
  rm->LoadAssetNeedUnloadAsyncForHost("X", "atlas", kTexture,
                                      [&](LoadAssetRequest&) { called = true; }, {});
  h.Step(10);
  EXPECT_FALSE(called);
  EXPECT_EQ(h.logs().Count("OnAsyncLoadAssetBundle--->>>x.assetpak error!!!"), 1);
  // The bundle that could not open and the request that waited for it each log a line. By now q
  // was open, and its reference has been given back.
  EXPECT_EQ(h.logs().Count("FaildOnAsyncLoadAsset--->>>x.assetpak"), 1);
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);
  EXPECT_TRUE(rm->m_LoadRequests.empty());

  WriteContent(packRoot, "x.assetpak");
  rm->LoadAssetNeedUnloadAsyncForHost(
      "X", "atlas", kTexture, [&](LoadAssetRequest& r) { called = r.loadObj != nullptr; }, {});
  h.Step(10);
  EXPECT_TRUE(called);
  EXPECT_EQ(Count("x.assetpak"), 1);
  EXPECT_EQ(Count("q.assetpak"), 1);
}

TEST_F(ResourceManagerTest, CompletionsThatFailOrReleaseDoNotBreakTheNext) {
  WritePackage(assettest::Pqr());
  Start();
  Served served;
  // An exception from a completion is logged and must not stop the requests behind it. Its own
  // request stays counted, which is why the next completion has two references to release.
  rm->LoadAssetNeedUnloadAsyncForHost(
      "P", "atlas", kTexture, [](LoadAssetRequest&) { throw std::runtime_error("boom"); }, {});
  // This one gives its reference back, taking the tree to zero.
  rm->LoadAssetNeedUnloadAsyncForHost(
      "P", "atlas", kTexture,
      [&](LoadAssetRequest& r) {
        Record(served)(r);
        rm->UnLoadAsset("P", true);
        rm->UnLoadAsset("P", true);
      },
      "released");
  rm->LoadAssetNeedUnloadAsyncForHost("P", "icon", AssetType::Of<engine::Sprite>(), Record(served),
                                      "after");
  h.Step(12);
  EXPECT_EQ(h.logs().Count("boom"), 1);
  ASSERT_EQ(served.order, (Strings{"released", "after"}));
  ASSERT_NE(served.assets[1], nullptr);
  EXPECT_FALSE(served.assets[1]->IsDestroyed());
  // Three served requests less two releases leave one reference, held by the last request, with r
  // at 2 as after a single load.
  EXPECT_EQ(Count("p.assetpak"), 1);
  EXPECT_EQ(Count("q.assetpak"), 1);
  EXPECT_EQ(Count("r.assetpak"), 2);
}

TEST_F(ResourceManagerTest, RootSwitchFailsOpensInFlight) {
  WritePackage(assettest::Pqr());
  WriteManifest(dataRoot, assettest::Pqr());
  // The data folder gets a manifest but no bundles, so a bundle record found after the switch
  // could only stem from the old root.
  Start();
  bool called = false;
  rm->LoadAssetNeedUnloadAsyncForHost("P", "atlas", kTexture,
                                      [&](LoadAssetRequest&) { called = true; }, {});
  // Makes sure an open really is under way, as otherwise the switch would have nothing to cancel.
  ASSERT_TRUE(rm->FindRecord("r.assetpak")->isDownloading);
  Messenger::Broadcast<>(GameEvent2::OnUpdataComplete);
  h.Step(10);
  EXPECT_FALSE(called);
  EXPECT_EQ(h.logs().Count("FaildOnAsyncLoadAsset--->>>p.assetpak"), 1);
  EXPECT_EQ(rm->m_LoadedAssetBundles.size(), 1u);  // nothing opened from the old root
  EXPECT_TRUE(rm->m_LoadRequests.empty());
}

}  // namespace

// --- Script forms --------------------------------------------------------------------------

namespace {

class ResourceManagerScriptTest : public BundleFixture {};

TEST_F(ResourceManagerScriptTest, ScriptFormsCallOnceAndReleaseEveryFunction) {
  WritePackage(assettest::Pqr());
  // The manifest does not list s, so it opens with no dependencies and overtakes P, which was
  // asked for first.
  WriteContent(packRoot, "s.assetpak");
  Start();
  binding::State lua(h.engine().log());
  // The base classes are registered by hand before the manager's own binding. The script reads
  // a.name on what it is handed, so Object has to offer it.
  binding::Class<engine::Object>(lua, "", "Object").Var("name", [](const engine::Object& o) {
    return o.name();
  });
  binding::Class<engine::SceneObject>(lua, "", "SceneObject").Base<engine::Object>();
  binding::Class<engine::Component>(lua, "", "Component").Base<engine::Object>();
  binding::Class<Manager>(lua, "", "Manager").Base<engine::Component>();
  RegisterResourceManager(lua);
  // Taken after registration, so that a later difference comes from functions which pending
  // requests hold.
  const int baseline = lua.liveHandles();

  lua.DoString(R"(
    local rm = Norvane.ResourceManager.GetIns()
    got = {}
    local function note(a, p) got[#got + 1] = tostring(p) .. ":" .. (a and a.name or "nil") end
    rm:LoadAssetAsync("P", "atlas", AssetType.Texture, note, "one")
    rm:LoadAssetNeedUnloadAsync("P", "nothing", AssetType.Sprite, note, "two")
    rm:LoadAssetNeedUnloadAsyncForHost("P", "icon", AssetType.Sprite, note, 3)
    rm:LoadGameObjectAsync("S", "Panel", nil)
    rm:LoadGameObjectAsync("S", "Panel", note, "copy")
    assert(#got == 0)
  )");
  EXPECT_GT(lua.liveHandles(), baseline);
  // S opens in one frame, P behind its two dependencies.
  h.Step(10);
  lua.DoString("result = table.concat(got, ',')");
  // A missing asset still calls back, with nil, when its bundle opened, and the extra argument
  // comes back unchanged, whether text or number. The load without a function leaves no entry.
  EXPECT_EQ(lua.GetObject("result").AsString(), "copy:Panel,one:atlas,two:nil,3:icon");
  // Each held function is let go once its request is served; one kept longer would leave the count
  // above the baseline.
  EXPECT_EQ(lua.liveHandles(), baseline);
  EXPECT_EQ(Count("p.assetpak"), 3);  // one with the batched release, two with the script
  EXPECT_EQ(Count("s.assetpak"), 2);  // the two copies' monitors
  EXPECT_EQ(rm->waitUnloadAssets, Strings{"p.assetpak"});

  // Missing arguments raise a script error that reaches the host as an exception.
  EXPECT_THROW(lua.DoString("Norvane.ResourceManager.GetIns():LoadAsset('P')"),
               binding::ScriptError);
}

}  // namespace
