// Timer walk and file digest costs.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/TimerManager.h"
#include "core/Util.h"
#include "engine/Engine.h"

namespace {

constexpr int kTimers = 10000;

// One tick over `kTimers` timers that are not due (the walk's cost per timer).
void TimerTick(benchmark::State& state, engine::Clock::Mode mode) {
  engine::Engine engine(mode);
  Util::AttachEngine(&engine);
  TimerManager::ResetForTests();
  auto& manager = engine.scene().CreateObject("GameManager").AddComponent<TimerManager>();
  int fired = 0;
  for (int i = 0; i < kTimers; ++i)
    if (i % 2 == 0)
      TimerManager::AddTimer2(2'000'000'000, [&](const engine::Variant&) { ++fired; });
    else
      TimerManager::AddTimerPre2(2'000'000'000, 100, [&](const engine::Variant&) { ++fired; });
  for (auto _ : state) {
    state.PauseTiming();
    if (mode == engine::Clock::Mode::Manual)
      engine.clock().Advance(0.051);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(52));
    state.ResumeTiming();
    manager.Update();
  }
  benchmark::DoNotOptimize(fired);
  state.counters["s_per_timer"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTimers,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  TimerManager::ResetForTests();
  engine.Shutdown();
  Util::AttachEngine(nullptr);
}
void TimerTickManualClock(benchmark::State& state) {
  TimerTick(state, engine::Clock::Mode::Manual);
}
void TimerTickRealClock(benchmark::State& state) { TimerTick(state, engine::Clock::Mode::Real); }
BENCHMARK(TimerTickManualClock)->Unit(benchmark::kMicrosecond);
BENCHMARK(TimerTickRealClock)->Unit(benchmark::kMicrosecond)->Iterations(40);

// md5file over a 256 MiB file; compare the rate with `md5sum` on a file of that size.
void Md5File(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("timers_bench_" + std::to_string(::getpid()) + ".bin");
  constexpr size_t kSize = size_t{256} << 20;
  {
    std::ofstream out(file, std::ios::binary);
    std::vector<uint32_t> block(1 << 18);
    std::mt19937 random(42);
    for (size_t written = 0; written < kSize; written += block.size() * 4) {
      for (auto& word : block) word = random();
      out.write(reinterpret_cast<const char*>(block.data()), block.size() * 4);
    }
  }
  std::string digest;
  for (auto _ : state) digest = Util::md5file(file.string());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
  state.SetLabel(digest);
  std::filesystem::remove(file);
}
BENCHMARK(Md5File)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
