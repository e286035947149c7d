// devserver: local peers for development runs, each until it is stopped (Ctrl-C or SIGTERM).
//   devserver game [--host H] [--port P]      echoes the game server's framed messages
//   devserver reports [--host H] [--port P]   the remote log endpoint: prints every error
//                                             report it receives (port 6688 by default)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tools/devserver/GameEchoServer.h"
#include "tools/devserver/ReportServer.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

int Usage() {
  std::fputs(
      "usage: devserver game [--host 127.0.0.1] [--port 0]\n"
      "       devserver reports [--host 127.0.0.1] [--port 6688]\n",
      stderr);
  return 2;
}

struct Options {
  std::string host = "127.0.0.1";
  long port = 0;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    if (a == "--host") {
      options.host = argv[++i];
    } else if (a == "--port") {
      char* end = nullptr;
      options.port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || options.port < 0 || options.port > 65535) return false;
    } else {
      return false;
    }
  }
  return true;
}

void WaitForStop() {
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

int RunGame(const Options& options) {
  devserver::GameEchoServer server(options.host, static_cast<uint16_t>(options.port));
  std::printf("devserver: game server on %s port %u\n", options.host.c_str(), server.port());
  std::fflush(stdout);
  WaitForStop();
  server.Stop();
  std::printf("devserver: echoed %llu frames\n",
              static_cast<unsigned long long>(server.framesEchoed()));
  return 0;
}

int RunReports(const Options& options) {
  devserver::ReportServer server(options.host, static_cast<uint16_t>(options.port),
                                 [](const devserver::ReportServer::Report& report) {
                                   std::fputs(devserver::ReportServer::Printable(report).c_str(),
                                              stdout);
                                   std::fflush(stdout);
                                 });
  std::printf("devserver: error reports on http://%s:%u/\n", options.host.c_str(), server.port());
  std::fflush(stdout);
  WaitForStop();
  server.Stop();
  std::printf("devserver: received %llu reports\n",
              static_cast<unsigned long long>(server.received()));
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode != "game" && mode != "reports") return Usage();
  Options options;
  if (mode == "reports") options.port = 6688;  // the shell's built-in log endpoint
  if (!Parse(argc, argv, options)) return Usage();
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  try {
    return mode == "game" ? RunGame(options) : RunReports(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "devserver: %s\n", e.what());
    return 1;
  }
}
