// A loopback peer floods the client with 24-byte frames. Three runs, each in a child
// process of its own so that its peak RSS is its own:
//   idle   the shell connected to a peer that sends nothing, stepping frames;
//   shell  the same shell while the peer sends the flood, every frame reaching a script
//          that checks the sequence numbers, frames stepped as fast as possible;
//   plain  a blocking reader that takes the same flood and discards the bytes.
// Reports peak RSS, the longest frame and the rate of each.
//
// usage: net_flood_bench [--bytes N]   (default 1,000,000,000)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "net/Exports.h"
#include "net/NetworkManager.h"
#include "scripting/LuaManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kFrame = 24;  // length, id, sequence number, 12 filler bytes
constexpr int32_t kMessageId = 1001;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Fail(const std::string& what) {
  std::fprintf(stderr, "net_flood_bench: %s: %s\n", what.c_str(), std::strerror(errno));
  std::_Exit(2);
}

void PutBigEndian(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v >> 24);
  out[1] = static_cast<uint8_t>(v >> 16);
  out[2] = static_cast<uint8_t>(v >> 8);
  out[3] = static_cast<uint8_t>(v);
}

// Accepts one connection on loopback and writes `frames` frames to it, then closes; with
// no frames it holds the connection until stopped.
class FloodPeer {
 public:
  explicit FloodPeer(uint64_t frames) : frames_(frames) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 ||
        ::listen(listenFd_, 1) != 0)
      Fail("listen");
    socklen_t length = sizeof(at);
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&at), &length);
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~FloodPeer() {
    stop_ = true;
    thread_.join();
    ::close(listenFd_);
  }
  uint16_t port() const { return port_; }

 private:
  void Run() {
    int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) Fail("accept");
    std::vector<uint8_t> block(kFrame * 4096);
    uint64_t sent = 0;
    while (sent < frames_) {
      size_t count = std::min<uint64_t>(frames_ - sent, block.size() / kFrame);
      for (size_t i = 0; i < count; ++i) {
        uint8_t* f = block.data() + i * kFrame;
        PutBigEndian(f, kFrame - 4);
        PutBigEndian(f + 4, kMessageId);
        PutBigEndian(f + 8, static_cast<uint32_t>(sent + i));
      }
      const uint8_t* at = block.data();
      size_t left = count * kFrame;
      while (left > 0) {
        ssize_t n = ::send(fd, at, left, MSG_NOSIGNAL);
        if (n < 0) Fail("send");
        at += n;
        left -= static_cast<size_t>(n);
      }
      sent += count;
    }
    while (frames_ == 0 && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::close(fd);
  }

  uint64_t frames_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Result {
  double seconds = 0;
  double longestFrameMs = 0;
  uint64_t longestFrameEvents = 0;  // delivered in the longest frame
  uint64_t slowFrames = 0;          // over 16 ms
  uint64_t frames = 0;              // engine frames stepped
  uint64_t received = 0;
  uint64_t outOfOrder = 0;
};

constexpr const char* kScript = R"(
  Flood = { count = 0, next = 0, outOfOrder = 0 }
  Network = {}
  function Network.OnSocket(id, buffer)
    if id ~= 1001 then return end
    local sequence = buffer:ReadInt()
    if sequence ~= Flood.next then Flood.outOfOrder = Flood.outOfOrder + 1 end
    Flood.next = sequence + 1
    Flood.count = Flood.count + 1
  end
)";

// The shell as the game runs it: the network manager draining into a real Lua state.
Result RunShell(uint64_t frames, int idleFrames) {
  FloodPeer peer(frames);
  engine::Engine engine(engine::Clock::Mode::Manual);
  Util::AttachEngine(&engine);
  auto& object = engine.scene().CreateObject("GameManager");
  auto& host = object.AddComponent<Norvane::LuaManager>();
  host.SetExports({&RegisterByteBuffer});
  host.OnOpen();
  host.lua->DoString(kScript);
  auto& net = object.AddComponent<Norvane::NetworkManager>();
  net.luaManager = engine::Ref<Norvane::LuaManager>(host);
  Norvane::AppConst::SocketAddress = "127.0.0.1";
  Norvane::AppConst::SocketPort = peer.port();
  net.SendConnect();

  auto count = [&] { return static_cast<uint64_t>(host.GetObject("Flood.count").AsNumber()); };
  Result r;
  auto start = Clock::now();
  // A flood that stops arriving ends the run; the count then shows what was lost.
  uint64_t lastCount = 0;
  auto lastProgress = start;
  while (frames > 0 ? count() < frames : r.frames < static_cast<uint64_t>(idleFrames)) {
    if (uint64_t now = count(); now != lastCount) {
      lastCount = now;
      lastProgress = Clock::now();
    } else if (Clock::now() - lastProgress > std::chrono::seconds(10)) {
      break;
    }
    engine.clock().Advance(1.0 / 30);
    uint64_t countBefore = count();
    auto before = Clock::now();
    engine.Step();
    double ms = Seconds(Clock::now() - before) * 1000.0;
    if (ms > r.longestFrameMs) {
      r.longestFrameMs = ms;
      r.longestFrameEvents = count() - countBefore;
    }
    r.slowFrames += ms > 16.0;
    ++r.frames;
    if (frames == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  r.seconds = Seconds(Clock::now() - start);
  r.received = count();
  r.outOfOrder = static_cast<uint64_t>(host.GetObject("Flood.outOfOrder").AsNumber());
  engine.Shutdown();
  Util::AttachEngine(nullptr);
  return r;
}

Result RunPlainReader(uint64_t frames) {
  FloodPeer peer(frames);
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(peer.port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) Fail("connect");
  std::vector<uint8_t> buffer(64 * 1024);
  uint64_t bytes = 0;
  auto start = Clock::now();
  for (;;) {
    ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n < 0) Fail("recv");
    if (n == 0) break;
    bytes += static_cast<uint64_t>(n);
  }
  Result r;
  r.seconds = Seconds(Clock::now() - start);
  r.received = bytes / kFrame;
  ::close(fd);
  return r;
}

struct Measured {
  Result result;
  double peakRssMb = 0;
};

// Runs `run` in a child process; its result comes back through a pipe, its peak RSS from
// the kernel's account of the child.
template <class Run>
Measured InChild(Run run) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) Fail("pipe");
  pid_t child = ::fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    ::close(pipeFds[0]);
    Result r = run();
    if (::write(pipeFds[1], &r, sizeof(r)) != static_cast<ssize_t>(sizeof(r))) std::_Exit(3);
    std::_Exit(0);
  }
  ::close(pipeFds[1]);
  Measured m;
  if (::read(pipeFds[0], &m.result, sizeof(m.result)) != static_cast<ssize_t>(sizeof(m.result)))
    Fail("the run ended without a result");
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  m.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t bytes = 1'000'000'000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--bytes") == 0 && i + 1 < argc) {
      bytes = std::strtoull(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: net_flood_bench [--bytes N]\n");
      return 2;
    }
  }
  const uint64_t frames = std::max<uint64_t>(1, bytes / kFrame);
  std::printf("flood: %llu frames of %zu bytes (%.0f MB) from a loopback peer\n",
              static_cast<unsigned long long>(frames), kFrame, frames * kFrame / 1e6);
  std::fflush(stdout);

  Measured idle = InChild([] { return RunShell(0, 1000); });
  Measured shell = InChild([&] { return RunShell(frames, 0); });
  Measured plain = InChild([&] { return RunPlainReader(frames); });

  std::printf("%-8s %12s %15s %10s %16s\n", "run", "peak RSS", "longest frame", "time", "rate");
  std::printf("%-8s %9.1f MB %12.2f ms %8.2f s %16s\n", "idle", idle.peakRssMb,
              idle.result.longestFrameMs, idle.result.seconds, "-");
  std::printf("%-8s %9.1f MB %12.2f ms %8.2f s %9.2f M ev/s\n", "shell", shell.peakRssMb,
              shell.result.longestFrameMs, shell.result.seconds,
              shell.result.received / shell.result.seconds / 1e6);
  std::printf("%-8s %9.1f MB %15s %8.2f s %9.2f M ev/s\n", "plain", plain.peakRssMb, "-",
              plain.result.seconds, plain.result.received / plain.result.seconds / 1e6);
  std::printf(
      "shell: %llu events in %llu frames, %llu out of order; RSS over idle %+.1f MB "
      "(goal <= 64 MB), longest frame %.2f ms with %llu events (goal <= 50 ms), %llu frames "
      "over 16 ms\n",
      static_cast<unsigned long long>(shell.result.received),
      static_cast<unsigned long long>(shell.result.frames),
      static_cast<unsigned long long>(shell.result.outOfOrder), shell.peakRssMb - idle.peakRssMb,
      shell.result.longestFrameMs, static_cast<unsigned long long>(shell.result.longestFrameEvents),
      static_cast<unsigned long long>(shell.result.slowFrames));
  bool complete = shell.result.received == frames && shell.result.outOfOrder == 0 &&
                  plain.result.received == frames;
  if (!complete) std::fprintf(stderr, "net_flood_bench: frames were lost or reordered\n");
  return complete ? 0 : 1;
}
