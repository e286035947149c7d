// Opening a 50 MB bundle (compare with `cat FILE > /dev/null` of the file it prints), opening
// and reading all of it, and the memory an open bundle costs.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/TextAsset.h"
#include "engine/io/AtomicFile.h"
#include "tools/shellpack/BundleWriter.h"

namespace fs = std::filesystem;

namespace {

fs::path BigBundle() {
  fs::path file = fs::temp_directory_path() / "gameshell-bench-50mb.assetpak";
  if (fs::exists(file)) return file;
  std::mt19937 rng(1);
  shellpack::BundleWriter writer;
  for (int part = 0; part < 5; ++part) {  // entries stay under the per-entry cap
    std::string bytes(10u << 20, '\0');
    for (auto& b : bytes) b = static_cast<char>(rng());  // incompressible, like pictures
    writer.AddText("payload" + std::to_string(part), std::move(bytes));
  }
  engine::io::WriteFileAtomic(file, writer.Finish(true));
  std::printf("bundle file: %s\n", file.c_str());
  return file;
}

void OpenFiftyMegabyteBundle(benchmark::State& state) {
  fs::path file = BigBundle();
  for (auto _ : state) {
    auto result = engine::AssetBundle::LoadFromFile(file, 1);
    if (!result.bundle) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.bundle.get());
    result.bundle->Unload(true);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
}
BENCHMARK(OpenFiftyMegabyteBundle)->Unit(benchmark::kMillisecond);

// Text bytes are read on first use; this is the open plus reading and checking all of them.
void OpenAndReadFiftyMegabyteBundle(benchmark::State& state) {
  fs::path file = BigBundle();
  for (auto _ : state) {
    auto result = engine::AssetBundle::LoadFromFile(file, 1);
    if (!result.bundle) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    for (const auto& name : result.bundle->GetAllAssetNames()) {
      auto text = result.bundle->LoadAsset<engine::TextAsset>(name);
      if (text != nullptr && text->error().empty()) {
        benchmark::DoNotOptimize(text->text().data());
      } else {
        state.SkipWithError("a text asset did not read");
      }
    }
    result.bundle->Unload(true);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
}
BENCHMARK(OpenAndReadFiftyMegabyteBundle)->Unit(benchmark::kMillisecond);

double HeapKiB() { return static_cast<double>(mallinfo2().uordblks) / 1024.0; }

void MemoryPerOpenBundle(benchmark::State& state) {
  shellpack::BundleWriter writer;
  writer.AddText("hello", "small text asset");
  writer.AddTemplate("panel", nlohmann::json{{"name", "panel"}});
  fs::path file = fs::temp_directory_path() / "gameshell-bench-small.assetpak";
  engine::io::WriteFileAtomic(file, writer.Finish(true));
  for (auto _ : state) {
    std::vector<std::shared_ptr<engine::AssetBundle>> open;
    double before = HeapKiB();
    for (int i = 0; i < 1000; ++i)
      open.push_back(engine::AssetBundle::LoadFromFile(file, 1).bundle);
    state.counters["KiB_per_bundle"] = (HeapKiB() - before) / 1000.0;
  }
}
BENCHMARK(MemoryPerOpenBundle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
