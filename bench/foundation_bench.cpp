// Message bus and frame costs against plain loops over the same work.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "core/Messenger.h"
#include "core/Util.h"
#include "engine/Engine.h"

namespace {

// Listener whose handler does almost nothing, so the timings show mainly the cost of reaching it.
class Counter : public engine::Lifetime {
 public:
  int hits = 0;
  void Hit() { ++hits; }
};

void BroadcastListeners(benchmark::State& state) {
  engine::Engine engine(engine::Clock::Mode::Manual);
  Util::AttachEngine(&engine);
  // Sized once and not resized afterwards, because the listeners registered below keep the address
  // of each element.
  std::vector<Counter> counters(state.range(0));
  for (auto& c : counters) Messenger::AddListener("Bench", &c, &Counter::Hit);
  for (auto _ : state) Messenger::Broadcast<>("Bench");
  // One item is one delivered call: with 100 listeners, each broadcast counts as 100 items, as in
  // PlainFunctionLoop.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // Drops the listeners while the counters they point to still exist, and before the engine is
  // detached.
  Messenger::ResetForTests();
  Util::AttachEngine(nullptr);
}
BENCHMARK(BroadcastListeners)->Arg(1)->Arg(10)->Arg(100);

void PlainFunctionLoop(benchmark::State& state) {
  std::vector<Counter> counters(state.range(0));
  std::vector<std::function<void()>> calls;
  // Captures by reference, so counters must keep its size while calls is in use.
  for (auto& c : counters) calls.emplace_back([&c] { c.Hit(); });
  for (auto _ : state)
    for (auto& f : calls) f();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlainFunctionLoop)->Arg(1)->Arg(10)->Arg(100);

// DoNotOptimize keeps the compiler from removing the increment, here and in VirtualTicker.
class Ticker : public engine::Component {
 public:
  int ticks = 0;
  void Update() override { benchmark::DoNotOptimize(++ticks); }
};

void FrameWithComponents(benchmark::State& state) {
  engine::Engine engine(engine::Clock::Mode::Manual);
  for (int i = 0; i < 10000; ++i) engine.scene().CreateObject("o").AddComponent<Ticker>();
  // One step before timing starts, so any first-frame work for the 10000 new components stays out
  // of the result.
  engine.Step();
  for (auto _ : state) {
    // The clock is in manual mode, so each iteration moves it on by a thirtieth of a second before
    // stepping.
    engine.clock().Advance(1.0 / 30);
    engine.Step();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(FrameWithComponents);

// The same components, updated by a plain loop: what the frame adds beyond the calls.
void PlainLoopOverTheSameComponents(benchmark::State& state) {
  engine::Engine engine(engine::Clock::Mode::Manual);
  std::vector<engine::Component*> items;
  // The scene owns the components; items only borrows pointers, and the engine outlives the loop.
  for (int i = 0; i < 10000; ++i)
    items.push_back(&engine.scene().CreateObject("o").AddComponent<Ticker>());
  for (auto _ : state)
    for (engine::Component* c : items) c->Update();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(PlainLoopOverTheSameComponents);

struct Virtual {
  virtual ~Virtual() = default;
  virtual void Update() = 0;
};
struct VirtualTicker : Virtual {
  int ticks = 0;
  void Update() override { benchmark::DoNotOptimize(++ticks); }
};

// Baseline without any engine: 10000 separately allocated objects, each updated through one
// virtual call.
void PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Virtual>> items;
  for (int i = 0; i < 10000; ++i) items.push_back(std::make_unique<VirtualTicker>());
  for (auto _ : state)
    for (auto& v : items) v->Update();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(PlainVirtualLoop);

}  // namespace

BENCHMARK_MAIN();
