// The "pb" module against protoc's generated C++ on one 20-field message. The module's figures
// include building or reading the Lua table, which is what a script pays.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "pb_bench.pb.h"
#include "scripting/pb/PbModule.h"

namespace {

constexpr const char* kSetUp = R"lua(
  pb = require "pb"
  assert(pb.loadfile(...))
  function order()
    return {
      id = 1234, quantity = 3, level = 42, delta = -7, account = 900000000001,
      created = 1700000000000, flags = 255, region = 9, price = 19.99, discount = 0.15,
      weight = 1.25, gift = true, express = true, name = "Sword of Dawn",
      note = "leave at the door", coupon = "WINTER", token = "\1\2\3\4\5\6\7\8",
      status = "PAID", address = {city = "Rome", zip = 100}, items = {1, 2, 3, 4, 5, 6, 7, 8},
    }
  end
  ORDER = order()
  BYTES = pb.encode("bench.Order", ORDER)
)lua";

class ScriptState {
 public:
  ScriptState() : L_(luaL_newstate()) {
    luaL_openlibs(L_);
    luaopen_pb(L_);
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "loaded");
    lua_pushvalue(L_, -3);
    lua_setfield(L_, -2, "pb");
    lua_settop(L_, 0);
    if (luaL_loadstring(L_, kSetUp) != 0) throw std::runtime_error(lua_tostring(L_, -1));
    lua_pushstring(L_, PB_BENCH_DESCRIPTORS);
    if (lua_pcall(L_, 1, 0, 0) != 0) throw std::runtime_error(lua_tostring(L_, -1));
  }
  ~ScriptState() { lua_close(L_); }
  ScriptState(const ScriptState&) = delete;
  ScriptState& operator=(const ScriptState&) = delete;

  // Pushes pb[name], "bench.Order" and the global `argument`, ready for a call.
  void PushCall(const char* name, const char* argument) {
    lua_getglobal(L_, "pb");
    lua_getfield(L_, -1, name);
    lua_remove(L_, -2);
    lua_pushliteral(L_, "bench.Order");
    lua_getglobal(L_, argument);
  }
  lua_State* L() { return L_; }

 private:
  lua_State* L_;
};

bench::Order GeneratedOrder() {
  bench::Order order;
  order.set_id(1234);
  order.set_quantity(3);
  order.set_level(42);
  order.set_delta(-7);
  order.set_account(900000000001);
  order.set_created(1700000000000);
  order.set_flags(255);
  order.set_region(9);
  order.set_price(19.99);
  order.set_discount(0.15);
  order.set_weight(1.25f);
  order.set_gift(true);
  order.set_express(true);
  order.set_name("Sword of Dawn");
  order.set_note("leave at the door");
  order.set_coupon("WINTER");
  order.set_token("\1\2\3\4\5\6\7\10");
  order.set_status(bench::PAID);
  order.mutable_address()->set_city("Rome");
  order.mutable_address()->set_zip(100);
  for (int i = 1; i <= 8; ++i) order.add_items(i);
  return order;
}

void ModuleEncode(benchmark::State& state) {
  ScriptState script;
  lua_State* L = script.L();
  for (auto _ : state) {
    script.PushCall("encode", "ORDER");
    lua_call(L, 2, 1);
    benchmark::DoNotOptimize(lua_tostring(L, -1));
    lua_pop(L, 1);
  }
}
BENCHMARK(ModuleEncode);

void GeneratedEncode(benchmark::State& state) {
  const bench::Order order = GeneratedOrder();
  for (auto _ : state) {
    std::string bytes = order.SerializeAsString();
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(GeneratedEncode);

void ModuleDecode(benchmark::State& state) {
  ScriptState script;
  lua_State* L = script.L();
  for (auto _ : state) {
    script.PushCall("decode", "BYTES");
    lua_call(L, 2, 1);
    benchmark::DoNotOptimize(lua_istable(L, -1));
    lua_pop(L, 1);
  }
}
BENCHMARK(ModuleDecode);

void GeneratedDecode(benchmark::State& state) {
  const std::string bytes = GeneratedOrder().SerializeAsString();
  bench::Order order;
  for (auto _ : state) {
    order.ParseFromString(bytes);
    benchmark::DoNotOptimize(order.id());
  }
}
BENCHMARK(GeneratedDecode);

}  // namespace

BENCHMARK_MAIN();
