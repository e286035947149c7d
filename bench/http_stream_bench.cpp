// Stream throughput over loopback: the streaming client reads one large body from a local
// server, chunk by chunk on the main thread, against `curl -s -o /dev/null` of the same URL.
// Two runs of the client: frames stepped as fast as possible, and frames paced at 30 per
// second as a player runs the shell (each frame takes what is queued).
// First reports how much the resident memory grows while the main thread takes nothing
// for 3 s of a 2 GiB body; then the best of three of each run and the ratios to curl.
//
// usage: http_stream_bench [--mib N]   (default 512)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpService.h"
#include "tests/fixtures/HttpTestServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Seconds to stream `url` to its end, or a negative number on failure.
double StreamOnce(const std::string& url, uint64_t size, int framesPerSecond) {
  engine::Engine engine;
  engine::http::HttpService service(engine.mainThread());
  engine::http::HttpClient client(service);
  uint64_t received = 0;
  engine::http::StreamHandlers handlers;
  handlers.onChunk = [&](engine::http::StreamRequest&, std::string_view chunk) {
    received += chunk.size();
  };
  const auto start = Clock::now();
  auto request = client.Get(url, std::move(handlers));
  const auto frame = framesPerSecond > 0 ? std::chrono::microseconds(1000000 / framesPerSecond)
                                         : std::chrono::microseconds(0);
  auto next = start;
  while (!request->finished()) {
    engine.Step();
    if (framesPerSecond > 0) {
      next += frame;
      std::this_thread::sleep_until(next);
    }
  }
  const double seconds = Seconds(Clock::now() - start);
  if (!request->succeeded() || received != size) {
    std::fprintf(stderr, "http_stream_bench: stream failed: %s (%llu bytes)\n",
                 request->error().c_str(), static_cast<unsigned long long>(received));
    return -1;
  }
  return seconds;
}

double CurlOnce(const std::string& url) {
  const std::string command = "curl -s -f -o /dev/null '" + url + "'";
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "http_stream_bench: curl failed\n");
    return -1;
  }
  return Seconds(Clock::now() - start);
}

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// KiB the process grows by while a stream runs and no frame takes its chunks.
long GrowthWhilePaused(const std::string& url) {
  engine::Engine engine;
  engine::http::HttpService service(engine.mainThread());
  engine::http::HttpClient client(service);
  engine::http::HttpSettings settings;
  settings.maxBodyBytes = uint64_t{4} << 30;
  const long before = ResidentKib();
  auto request = client.Get(url, {}, settings);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double cpuBefore = CpuSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const double cpu = CpuSeconds() - cpuBefore;
  const long grown = ResidentKib() - before;
  std::printf(
      "  main thread paused 3 s in a 2 GiB stream: %llu bytes queued, %.3f s CPU in "
      "the last 2.5 s,",
      static_cast<unsigned long long>(request->queuedBytes()), cpu);
  request->Cancel();
  return grown;
}

template <class Run>
double BestOfThree(Run run) {
  double best = 1e300;
  for (int i = 0; i < 3; ++i) {
    const double seconds = run();
    if (seconds < 0) std::exit(2);
    best = std::min(best, seconds);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t mib = 512;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mib") == 0 && i + 1 < argc)
      mib = std::strtoull(argv[++i], nullptr, 10);
  }
  const uint64_t size = mib * 1024 * 1024;
  fixtures::HttpTestServer server;
  std::string body(size, '\0');
  for (uint64_t i = 0; i < size; ++i) body[i] = fixtures::HttpTestServer::PatternByte(i);
  server.ServeBytes("/large", std::move(body));
  const std::string url = server.Url("/large");
  server.Serve("/huge", fixtures::HttpTestServer::Answer::Large(uint64_t{2} << 30));

  // First, before earlier runs leave freed memory behind to reuse.
  const long grown = GrowthWhilePaused(server.Url("/huge"));
  std::printf(" resident memory grew %ld MiB\n", grown / 1024);

  const double curl = BestOfThree([&] { return CurlOnce(url); });
  const double fast = BestOfThree([&] { return StreamOnce(url, size, 0); });
  const double paced = BestOfThree([&] { return StreamOnce(url, size, 30); });
  const double megabytes = static_cast<double>(size) / (1024 * 1024);
  std::printf("body %llu MiB over loopback, best of 3\n", static_cast<unsigned long long>(mib));
  std::printf("  curl -o /dev/null       %7.3f s  %8.1f MiB/s\n", curl, megabytes / curl);
  std::printf("  stream, frames unpaced  %7.3f s  %8.1f MiB/s  %.2fx curl's time\n", fast,
              megabytes / fast, fast / curl);
  std::printf("  stream, 30 frames/s     %7.3f s  %8.1f MiB/s  %.2fx curl's time\n", paced,
              megabytes / paced, paced / curl);
  return 0;
}
