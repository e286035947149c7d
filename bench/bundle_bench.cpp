// Opening a 50 MB bundle (compare with `cat FILE > /dev/null` of the file it prints), opening
// and reading all of it, the memory an open bundle costs, and opening bundles of hostile JSON
// shapes (time per open and peak memory; each must be refused quickly and cheaply).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/TextAsset.h"
#include "engine/io/AtomicFile.h"
#include "tests/fixtures/HostileJson.h"
#include "tools/shellpack/BundleWriter.h"

namespace fs = std::filesystem;

namespace {

// A value of this process's /proc/self/ files ("VmHWM:" in status, "rchar:" in io), 0 if absent.
uint64_t ProcValue(const char* file, const std::string& key) {
  std::ifstream in(std::string("/proc/self/") + file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stoull(line.substr(key.size()));
  return 0;
}

// Bytes this process has read from files so far.
uint64_t BytesRead() { return ProcValue("io", "rchar:"); }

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

// Text bytes are read on first use, so an open reads the archive's directory and index only:
// the bytes reported are those the opens really read.
void OpenFiftyMegabyteBundle(benchmark::State& state) {
  fs::path file = BigBundle();
  const uint64_t readBefore = BytesRead();
  for (auto _ : state) {
    auto result = engine::AssetBundle::LoadFromFile(file, 1);
    if (!result.bundle) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.bundle.get());
    result.bundle->Unload(true);
  }
  const auto read = static_cast<int64_t>(BytesRead() - readBefore);
  state.SetBytesProcessed(read);
  state.counters["KiB_read_per_open"] =
      static_cast<double>(read) / 1024.0 / static_cast<double>(state.iterations());
}
BENCHMARK(OpenFiftyMegabyteBundle)->Unit(benchmark::kMillisecond);

// Text bytes are read on first use; this is the open plus reading and checking all of them.
void OpenAndReadFiftyMegabyteBundle(benchmark::State& state) {
  fs::path file = BigBundle();
  const uint64_t readBefore = BytesRead();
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
  state.SetBytesProcessed(static_cast<int64_t>(BytesRead() - readBefore));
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

// --- Hostile JSON --------------------------------------------------------------------------

namespace hostile = fixtures::hostile;

// Just under the reader's per-entry cap.
constexpr size_t kEntry = (16u << 20) - 16;

// A hostile shape and how to build its bundle file.
struct Shape {
  const char* name;
  std::function<std::string()> build;
};

std::vector<std::string> Copies(size_t count, const std::string& text) {
  return std::vector<std::string>(count, text);
}

// Every shape but the last two is refused; those two sit just under the value budget, the
// dearest bundles the reader still opens. Blocks16x16MB is the one that once took gigabytes:
// each entry an array of arrays of a thousand empty arrays.
const Shape kShapes[] = {
    {"WideIndex400k", [] { return hostile::AssetsBundle(hostile::Wide(400000)); }},
    {"DeepData16MB", [] { return hostile::DataBundle({hostile::Deep(kEntry / 2)}); }},
    {"WideData16MB", [] { return hostile::DataBundle({hostile::Wide(kEntry / 3)}); }},
    {"ManyValues16x16MB",
     [] { return hostile::DataBundle(Copies(16, hostile::ManyValues(kEntry / 2))); }},
    {"Blocks16x16MB",
     [] {
       const std::string block = hostile::ManyEmpties(1000);
       return hostile::DataBundle(Copies(16, hostile::Repeat(block, kEntry / (block.size() + 1))));
     }},
    {"LongStrings16x16MB",
     [] { return hostile::DataBundle(Copies(16, hostile::LongString(kEntry - 2))); }},
    {"ValuesAtBudget", [] { return hostile::DataBundle(Copies(4, hostile::ManyValues(262000))); }},
    {"EmptiesAtBudget",
     [] { return hostile::DataBundle(Copies(4, hostile::ManyEmpties(262000))); }},
};

fs::path ShapeFile(const Shape& shape) {
  fs::path file =
      fs::temp_directory_path() / (std::string("gameshell-bench-") + shape.name + ".assetpak");
  if (!fs::exists(file)) engine::io::WriteFileAtomic(file, shape.build());
  return file;
}

// Forgets the process's peak resident size, so the next reading is the peak from here on.
void ResetPeakRss() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Time per open (or refusal), the peak memory above the resident size before the first open,
// the file's size and whether it opened.
void OpenHostileBundle(benchmark::State& state, const Shape& shape) {
  const fs::path file = ShapeFile(shape);
  ResetPeakRss();
  const double residentBefore = static_cast<double>(ProcValue("status", "VmRSS:"));
  bool opened = false;
  std::string error;
  for (auto _ : state) {
    engine::BundleOpenResult result = engine::AssetBundle::LoadFromFile(file);
    opened = static_cast<bool>(result);
    if (result) result.bundle->Unload(true);
    error = result.error;
  }
  const double peak = static_cast<double>(ProcValue("status", "VmHWM:"));
  state.counters["peak_MiB_over_idle"] = (peak - residentBefore) / 1024.0;
  state.counters["file_KiB"] = static_cast<double>(fs::file_size(file)) / 1024.0;
  state.counters["opened"] = opened ? 1 : 0;
  // The reason, without the path in front of it.
  if (!opened) state.SetLabel(error.substr(std::min(error.size(), file.string().size() + 2)));
}

const bool kHostileRegistered = [] {
  for (const Shape& shape : kShapes)
    benchmark::RegisterBenchmark(
        (std::string("OpenHostileBundle/") + shape.name).c_str(),
        [&shape](benchmark::State& state) { OpenHostileBundle(state, shape); })
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
