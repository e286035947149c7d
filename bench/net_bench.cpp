// Frame parsing against memcpy of the same bytes, and request/reply round trips through the
// socket client and the per-frame drain against a minimal blocking client.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "net/ByteBuffer.h"
#include "net/FrameParser.h"
#include "net/NetworkManager.h"
#include "scripting/LuaManager.h"
#include "tools/devserver/GameEchoServer.h"

namespace {

std::vector<uint8_t> MixedFrames(size_t bytes) {
  std::vector<uint8_t> out;
  std::mt19937 rng(7);
  std::uniform_int_distribution<uint32_t> size(4, 2048);
  while (out.size() < bytes) {
    uint32_t n = size(rng);
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(n >> s));
    out.resize(out.size() + n, 0x5A);
  }
  return out;
}

constexpr size_t kStreamBytes = 64u << 20;

void ParseFrames(benchmark::State& state) {
  auto stream = MixedFrames(kStreamBytes);
  size_t frames = 0;
  for (auto _ : state) {
    Norvane::FrameParser parser(16u << 20);
    for (size_t at = 0; at < stream.size(); at += 8192) {
      size_t n = std::min<size_t>(8192, stream.size() - at);
      parser.Feed({stream.data() + at, n}, [&](std::vector<uint8_t> body) {
        benchmark::DoNotOptimize(body.data());
        ++frames;
      });
    }
  }
  state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(ParseFrames)->Unit(benchmark::kMillisecond);

void MemcpyFrames(benchmark::State& state) {
  auto stream = MixedFrames(kStreamBytes);
  std::vector<uint8_t> target(stream.size());
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += 8192) {
      size_t n = std::min<size_t>(8192, stream.size() - at);
      std::memcpy(target.data() + at, stream.data() + at, n);
    }
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(MemcpyFrames)->Unit(benchmark::kMillisecond);

constexpr int kRoundTrips = 10000;

std::shared_ptr<Norvane::ByteBuffer> Message() {
  auto b = std::make_shared<Norvane::ByteBuffer>();
  b->WriteInt(1001);
  for (int i = 0; i < 15; ++i) b->WriteInt(i);  // 64 bytes
  return b;
}

// Answers every echoed message with the next request, as a script would.
class PingHost : public Norvane::LuaManager {
 public:
  int replies = 0;
  Norvane::NetworkManager* net = nullptr;
  void CallFunctionArg2NoReture(const std::string&, const engine::Variant& id,
                                const engine::Variant&) override {
    int32_t event = static_cast<int32_t>(id.AsNumber());
    if (event == 101 || (event == 1001 && ++replies < kRoundTrips)) net->SendMessage(Message());
  }
};

void RoundTripsThroughTheShell(benchmark::State& state) {
  devserver::GameEchoServer server("127.0.0.1", 0);
  for (auto _ : state) {
    engine::Engine engine(engine::Clock::Mode::Manual);
    Util::AttachEngine(&engine);
    Norvane::AppConst::SocketAddress = "127.0.0.1";
    Norvane::AppConst::SocketPort = server.port();
    auto& object = engine.scene().CreateObject("GameManager");
    auto& host = object.AddComponent<PingHost>();
    auto& net = object.AddComponent<Norvane::NetworkManager>();
    host.net = &net;
    net.luaManager = engine::Ref<Norvane::LuaManager>(host);
    net.SendConnect();
    while (host.replies < kRoundTrips) {
      engine.clock().Advance(1.0 / 30);
      engine.Step();
    }
    engine.Shutdown();
    Util::AttachEngine(nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(RoundTripsThroughTheShell)->Unit(benchmark::kMillisecond)->Iterations(3);

void RoundTripsBlockingClient(benchmark::State& state) {
  devserver::GameEchoServer server("127.0.0.1", 0);
  auto bytes = Message()->ToBytes();
  std::vector<uint8_t> frame(4 + bytes.size());
  uint32_t n = htonl(static_cast<uint32_t>(bytes.size()));
  std::memcpy(frame.data(), &n, 4);
  std::memcpy(frame.data() + 4, bytes.data(), bytes.size());
  for (auto _ : state) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    std::vector<uint8_t> reply(frame.size());
    for (int i = 0; i < kRoundTrips; ++i) {
      ::send(fd, frame.data(), frame.size(), 0);
      size_t got = 0;
      while (got < reply.size()) {
        ssize_t r = ::recv(fd, reply.data() + got, reply.size() - got, 0);
        if (r <= 0) break;
        got += static_cast<size_t>(r);
      }
    }
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(RoundTripsBlockingClient)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
