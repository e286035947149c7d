// Calls into scripts by dotted name, and scripts calling bound methods, against the same
// work written with raw Lua C API calls.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "core/Util.h"
#include "engine/Engine.h"
#include "scripting/LuaManager.h"
#include "scripting/binding/Binding.h"

namespace {

// Target of both method loops, so the bound and the hand-written version do the same addition.
struct Counter {
  double total = 0;
  void Add(double v) { total += v; }
};

// Sets up an engine with a script host for one benchmark. The engine is attached to Util before
// the LuaManager is created and opened, and is shut down while still attached.
class HostFixture {
 public:
  HostFixture() : engine_(engine::Clock::Mode::Manual) {
    Util::AttachEngine(&engine_);
    host_ = &engine_.scene().CreateObject("GameManager").AddComponent<Norvane::LuaManager>();
    host_->OnOpen();
    // Defines the global function that both call benchmarks reach as Game.OnEvent.
    host_->lua->DoString("n = 0 Game = { OnEvent = function(x) n = n + x end }");
  }
  ~HostFixture() {
    engine_.Shutdown();
    Util::AttachEngine(nullptr);
  }
  Norvane::LuaManager& host() { return *host_; }

 private:
  engine::Engine engine_;
  // Not owned: the component belongs to a scene object of engine_.
  Norvane::LuaManager* host_;
};

void CallByDottedName(benchmark::State& state) {
  HostFixture f;
  engine::Variant arg(1.0);
  for (auto _ : state) f.host().CallFunctionArgNoReture("Game.OnEvent", arg);
}
BENCHMARK(CallByDottedName);

// Repeats both lookups in each iteration, so the timing covers finding the function as well as
// calling it.
void CallWithRawApi(benchmark::State& state) {
  HostFixture f;
  lua_State* L = f.host().lua->L();
  for (auto _ : state) {
    lua_getglobal(L, "Game");
    lua_getfield(L, -1, "OnEvent");
    lua_pushnumber(L, 1.0);
    // A successful call leaves nothing, as zero results are requested; a failed one leaves an
    // error message to pop. The next line removes the Game table, so the stack is level after each
    // iteration.
    if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    lua_pop(L, 1);
  }
}
BENCHMARK(CallWithRawApi);

// The usual hand-written binding: a typed userdata check, then the call.
int HandAdd(lua_State* L) {
  auto* c = static_cast<Counter*>(luaL_checkudata(L, 1, "bench.Counter"));
  c->Add(luaL_checknumber(L, 2));
  return 0;
}

void BoundMethodLoop(benchmark::State& state) {
  HostFixture f;
  binding::State& s = *f.host().lua;
  binding::Class<Counter>(s, "", "Counter")
      .New([] { return std::make_shared<Counter>(); })
      .Method("Add", &Counter::Add);
  s.DoString("c = Counter.New() function loop(n) for i = 1, n do c:Add(1) end end");
  // Looked up once outside the timed loop. Each Call then runs 10000 Add calls inside Lua, which
  // makes the cost of entering the script small per item.
  binding::LuaFunction* loop = s.FindFunction("loop");
  for (auto _ : state) loop->Call(10000.0);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BoundMethodLoop);

void HandWrittenLoop(benchmark::State& state) {
  HostFixture f;
  binding::State& s = *f.host().lua;
  lua_State* L = s.L();
  // Lua owns this memory and the Counter is built in place. It has a trivial destructor, so the
  // metatable needs no __gc.
  new (lua_newuserdata(L, sizeof(Counter))) Counter();
  luaL_newmetatable(L, "bench.Counter");
  // Pops the metatable and attaches it to the userdata below it, which gives HandAdd the type name
  // it checks for.
  lua_setmetatable(L, -2);
  lua_setglobal(L, "raw");
  lua_pushcfunction(L, HandAdd);
  lua_setglobal(L, "RawAdd");
  s.DoString("function rawloop(n) for i = 1, n do RawAdd(raw, 1) end end");
  binding::LuaFunction* loop = s.FindFunction("rawloop");
  for (auto _ : state) loop->Call(10000.0);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(HandWrittenLoop);

}  // namespace

BENCHMARK_MAIN();
