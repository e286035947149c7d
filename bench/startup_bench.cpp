// First-run extraction of a generated package: 2,000 files, 50 MB, two models, on the real
// clock so the 0.1 s slices give frames back as they would in the shell. The figure is the
// time from the start scene's creation to "UpdateMessage" (every file copied); compare it
// with `cp -r` + `md5sum` of a folder of the same shape.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "app/Registrations.h"
#include "core/AppConst.h"
#include "core/Messenger.h"
#include "core/NotiConst.h"
#include "core/ServiceContext.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/io/AtomicFile.h"
#include "engine/scene/SceneLoader.h"
#include "startup/GameManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr int kFileSize = 25'000;  // 2,000 x 25 kB = 50 MB

void ResetStatics() {
  Norvane::AppConst::ResetForTests();
  Messenger::ResetForTests();
  ServiceContext::ResetForTests();
  Util::ResetForTests();
  Norvane::GameManager::ResetForTests();
}

// The package folder: StreamingAssets/{Common,Extra}/ with lists, Config.txt, Version.txt.
class GeneratedPackage {
 public:
  GeneratedPackage() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("startup-bench-" + std::to_string(rd()));
    fs::path root = dir_ / "package/StreamingAssets";
    std::mt19937 random(7);
    std::string bytes(kFileSize, '\0');
    std::string lists[2];
    for (int i = 0; i < kFiles; ++i) {
      for (char& c : bytes) c = static_cast<char>(random());
      const char* model = i % 4 == 3 ? "Extra" : "Common";
      std::string path = std::string(model) + "/folder" + std::to_string(i % 40) + "/file" +
                         std::to_string(i) + ".bin";
      fs::create_directories((root / path).parent_path());
      engine::io::WriteFileAtomic(root / path, bytes);
      lists[i % 4 == 3] += path + "|" + Util::md5(bytes) + "|" + std::to_string(kFileSize) + "\n";
    }
    engine::io::WriteFileAtomic(root / "Common/files.txt", lists[0]);
    engine::io::WriteFileAtomic(root / "Extra/files.txt", lists[1]);
    engine::io::WriteFileAtomic(root / "Config.txt", "language-10\n");
    engine::io::WriteFileAtomic(root / "Version.txt", "framework-1\ncommon-1\n");
    fs::create_directories(dir_ / "persistent");
  }
  ~GeneratedPackage() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path package() const { return dir_ / "package"; }
  fs::path persistent() const { return dir_ / "persistent"; }

 private:
  fs::path dir_;
};

class CopyDone : public engine::Lifetime {
 public:
  bool done = false;
};

// One start with an empty data folder; returns the seconds until every file was copied.
double ExtractOnce(const GeneratedPackage& package) {
  ResetStatics();
  std::error_code ec;
  fs::remove_all(package.persistent() / "brakkor", ec);
  double seconds = -1;
  {
    engine::Engine engine(engine::Clock::Mode::Real);
    engine::Device& device = engine.device();
    device.dataPath = package.package().string();
    device.persistentDataPath = package.persistent().string();
    Util::AttachEngine(&engine);
    RegisterComponents(engine.components());
    CopyDone ear;
    Messenger::AddListener(
        NotiConst::UPDATE_MESSAGE,
        Callback<std::string>::Bind(ear, &ear, [&](const std::string&) { ear.done = true; }));
    auto scene = nlohmann::json::parse(R"([{"name": "GameManager", "components": [
        {"type": "Main", "fields": {"isEditorRes": false, "isReleaseResMode": true,
         "isUpdateModel": false, "isTestMode": false}}]}])");
    auto start = std::chrono::steady_clock::now();
    engine::SceneLoader::Instantiate(engine, scene);
    for (int frame = 0; frame < 100000 && !ear.done; ++frame) engine.Step();
    if (ear.done)
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine.Shutdown();
    Util::AttachEngine(nullptr);
  }
  ResetStatics();
  return seconds;
}

void BM_FirstRunExtraction(benchmark::State& state) {
  GeneratedPackage package;
  for (auto _ : state) {
    double seconds = ExtractOnce(package);
    if (seconds < 0) {
      state.SkipWithError("the extraction did not complete");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kFiles} * kFileSize);
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFiles,
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirstRunExtraction)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
