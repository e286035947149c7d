// Bundle manager: load and release of a tree of 1,000 bundles (depth 5, shared dependencies),
// and the refusal of a hostile manifest's tree.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/ResourceManager.h"
#include "core/AppConst.h"
#include "core/Messenger.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/bundle/ZipWriter.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Levels of 1, 8, 40, 200 and 751 bundles; each bundle depends directly on a few of the
// next level, neighbours sharing some. Lists are complete (direct and indirect), as a build
// writes them.
constexpr int kLevels[] = {1, 8, 40, 200, 751};
constexpr int kFanOut[] = {8, 6, 6, 5};

std::string Name(int level, int index) {
  return "l" + std::to_string(level) + "/b" + std::to_string(index) + ".assetpak";
}

std::string Bundle(const json& assets, const std::vector<std::pair<std::string, std::string>>& e) {
  engine::ZipWriter zip;
  zip.Add("index.json", json{{"format", 1}, {"assets", assets}}.dump());
  for (const auto& [name, bytes] : e) zip.Add(name, bytes);
  return zip.Finish();
}

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Manifest(const json& bundles) {
  return Bundle(
      json::array(
          {{{"name", "AssetBundleManifest"}, {"kind", "manifest"}, {"entry", "manifest.json"}}}),
      {{"manifest.json", json{{"bundles", bundles}}.dump()}});
}

class Package {
 public:
  // The tree of 1,000 bundles, or with `hostile` 25 bundles whose complete lists make 2^24
  // paths from the first, far past the manager's cap.
  explicit Package(bool hostile = false) {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("resources-bench-" + std::to_string(rd()));
    root_ = dir_ / "pkg" / "StreamingAssets";
    if (hostile) {
      json bundles = json::array();
      for (int i = 0; i < 25; ++i) {
        std::vector<std::string> deps;
        for (int j = i + 1; j < 25; ++j) deps.push_back("w" + std::to_string(j) + ".assetpak");
        bundles.push_back(
            {{"name", "w" + std::to_string(i) + ".assetpak"}, {"dependencies", deps}});
      }
      Write(root_ / "StreamingAssets", Manifest(bundles));
      return;
    }
    std::vector<std::vector<std::vector<std::string>>> direct(5);
    for (int level = 0; level < 5; ++level) {
      direct[level].resize(kLevels[level]);
      if (level == 4) continue;
      for (int i = 0; i < kLevels[level]; ++i)
        for (int j = 0; j < kFanOut[level]; ++j)
          direct[level][i].push_back(
              Name(level + 1, (i * kLevels[level + 1] / kLevels[level] + j) % kLevels[level + 1]));
    }
    // Complete lists, deepest first, so each list follows its entries' lists.
    std::map<std::string, std::vector<std::string>> complete;
    json bundles = json::array();
    for (int level = 4; level >= 0; --level) {
      for (int i = 0; i < kLevels[level]; ++i) {
        std::vector<std::string> list;
        std::set<std::string> seen;
        for (const std::string& d : direct[level][i]) {
          for (const std::string& e : complete[d])
            if (seen.insert(e).second) list.push_back(e);
          if (seen.insert(d).second) list.push_back(d);
        }
        complete[Name(level, i)] = list;
        bundles.push_back({{"name", Name(level, i)}, {"dependencies", list}});
        Write(root_ / Name(level, i),
              "x" + Bundle(json::array({{{"name", "t"}, {"kind", "text"}, {"entry", "t.txt"}}}),
                           {{"t.txt", Name(level, i)}}));
      }
    }
    Write(root_ / "StreamingAssets", Manifest(bundles));
  }
  ~Package() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dataPath() const { return (dir_ / "pkg").string(); }

 private:
  fs::path dir_, root_;
};

struct Shell {
  engine::Engine engine{engine::Clock::Mode::Manual};
  Norvane::ResourceManager* rm = nullptr;
  explicit Shell(const Package& package) {
    Norvane::AppConst::ResetForTests();
    Messenger::ResetForTests();
    Norvane::ResourceManager::ResetForTests();
    Util::AttachEngine(&engine);
    Util::isLogOpen = false;
    engine.device().dataPath = package.dataPath();
    rm = &engine.scene().CreateObject("GameManager").AddComponent<Norvane::ResourceManager>();
  }
  ~Shell() {
    engine.Shutdown();
    Util::AttachEngine(nullptr);
    Util::ResetForTests();
    Messenger::ResetForTests();
    Norvane::ResourceManager::ResetForTests();
  }
  int64_t References() const {
    int64_t total = 0;
    for (const auto& [name, record] : rm->m_LoadedAssetBundles) total += record->m_ReferencedCount;
    return total;
  }
};

const std::string kRoot = Name(0, 0);

// Every bundle opened from its file, then all unloaded: the whole job of a cold load.
void BM_LoadAndReleaseCold(benchmark::State& state) {
  Package package;
  Shell shell(package);
  int64_t references = 0;
  size_t bundles = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shell.rm->LoadAssetBundle(kRoot));
    references = shell.References();
    bundles = shell.rm->m_LoadedAssetBundles.size() - 1;  // less the manifest bundle
    shell.rm->UnLoadAssetBundle(kRoot, false);
  }
  state.counters["bundles"] = static_cast<double>(bundles);
  state.counters["references"] = static_cast<double>(references);
}
BENCHMARK(BM_LoadAndReleaseCold)->Unit(benchmark::kMillisecond);

// The tree already open (held once): a load and a release only count references.
void BM_LoadAndReleaseCounted(benchmark::State& state) {
  Package package;
  Shell shell(package);
  shell.rm->LoadAssetBundle(kRoot);
  const int64_t references = shell.References();
  for (auto _ : state) {
    benchmark::DoNotOptimize(shell.rm->LoadAssetBundle(kRoot));
    shell.rm->UnLoadAssetBundle(kRoot, false);
  }
  state.counters["references"] = static_cast<double>(references);
  state.counters["refs/s"] = benchmark::Counter(static_cast<double>(references) * 2,
                                                benchmark::Counter::kIsIterationInvariantRate);
  shell.rm->UnLoadAssetBundle(kRoot, false);
}
BENCHMARK(BM_LoadAndReleaseCounted)->Unit(benchmark::kMillisecond);

// A load refused for the size of its tree, asked again and again: the tree is measured once.
void BM_RefuseHostileTree(benchmark::State& state) {
  Package package(true);
  Shell shell(package);
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(shell.rm->LoadAssetBundle("w0.assetpak"));
  state.counters["first_call_us"] =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  for (auto _ : state) benchmark::DoNotOptimize(shell.rm->LoadAssetBundle("w0.assetpak"));
}
BENCHMARK(BM_RefuseHostileTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
