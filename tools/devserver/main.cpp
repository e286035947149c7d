// devserver: local peers for development runs. `devserver game [--host H] [--port P]`
// echoes the game server's framed messages until it is stopped (Ctrl-C or SIGTERM).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tools/devserver/GameEchoServer.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

int Usage() {
  std::fputs("usage: devserver game [--host 127.0.0.1] [--port 0]\n", stderr);
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != "game") return Usage();
  std::string host = "127.0.0.1";
  long port = 0;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    if (a == "--host") {
      host = argv[++i];
    } else if (a == "--port") {
      char* end = nullptr;
      port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return Usage();
    } else {
      return Usage();
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  try {
    devserver::GameEchoServer server(host, static_cast<uint16_t>(port));
    std::printf("devserver: game server on %s port %u\n", host.c_str(), server.port());
    std::fflush(stdout);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    std::printf("devserver: echoed %llu frames\n",
                static_cast<unsigned long long>(server.framesEchoed()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "devserver: %s\n", e.what());
    return 1;
  }
  return 0;
}
