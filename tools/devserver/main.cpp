// devserver: local peers for development runs, each until it is stopped (Ctrl-C or SIGTERM).
//   devserver game [--host H] [--port P]
//       echoes the game server's framed messages
//   devserver reports [--host H] [--port P]
//       the remote log endpoint: prints every error report it receives (port 6688 by default)
//   devserver resources DIR [--host H] [--port P] [--stall PATH] [--truncate PATH]
//                     [--corrupt PATH] [--fail PATH:STATUS[:COUNT]] [--slow BYTES_PER_SECOND]
//       serves a resource folder (shellpack lists) and logs every request
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "tools/devserver/GameEchoServer.h"
#include "tools/devserver/ReportServer.h"
#include "tools/devserver/ResourceFaults.h"
#include "tools/devserver/ResourceServer.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

int Usage() {
  std::fputs(
      "usage: devserver game [--host 127.0.0.1] [--port 0]\n"
      "       devserver reports [--host 127.0.0.1] [--port 6688]\n"
      "       devserver resources DIR [--host 127.0.0.1] [--port 0] [--stall PATH]\n"
      "                 [--truncate PATH] [--corrupt PATH] [--fail PATH:STATUS[:COUNT]]\n"
      "                 [--slow BYTES_PER_SECOND]\n"
      "  PATH is relative to DIR, as in the files.txt lists (common/files.txt)\n",
      stderr);
  return 2;
}

struct Address {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
};

bool ParsePort(const char* text, uint16_t& port) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

void WaitForStop() {
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::string UrlHost(const std::string& host) {
  return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

// Takes an option of a command's own and its value; false when it is none or the value is bad.
using OtherOption = std::function<bool(const std::string& option, const char* value)>;

// "--host H" and "--port P" from argv[first] on, and what `other` takes; false on anything else.
bool ParseOptions(int argc, char** argv, Address& address, int first = 2,
                  const OtherOption& other = nullptr) {
  for (int i = first; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return false;
    if (option == "--host") {
      address.host = argv[i + 1];
    } else if (option == "--port") {
      if (!ParsePort(argv[i + 1], address.port)) return false;
    } else if (!other || !other(option, argv[i + 1])) {
      return false;
    }
  }
  return true;
}

int RunGame(int argc, char** argv) {
  Address address;
  if (!ParseOptions(argc, argv, address)) return Usage();
  devserver::GameEchoServer server(address.host, address.port);
  std::printf("devserver: game server on %s port %u\n", address.host.c_str(), server.port());
  std::fflush(stdout);
  WaitForStop();
  server.Stop();
  std::printf("devserver: echoed %llu frames\n",
              static_cast<unsigned long long>(server.framesEchoed()));
  return 0;
}

int RunReports(int argc, char** argv) {
  Address address;
  address.port = 6688;  // the shell's built-in log endpoint
  if (!ParseOptions(argc, argv, address)) return Usage();
  devserver::ReportServer server(
      address.host, address.port, [](const devserver::ReportServer::Report& report) {
        std::fputs(devserver::ReportServer::Printable(report).c_str(), stdout);
        std::fflush(stdout);
      });
  std::printf("devserver: error reports on http://%s:%u/\n", UrlHost(address.host).c_str(),
              server.port());
  std::fflush(stdout);
  WaitForStop();
  server.Stop();
  std::printf("devserver: received %llu reports\n",
              static_cast<unsigned long long>(server.received()));
  return 0;
}

int RunResources(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::filesystem::path folder = argv[2];
  Address address;
  devserver::ResourceFaults faults;
  const auto addFault = [&faults](const std::string& option, const char* value) {
    if (!devserver::ResourceFaults::IsOption(option)) return false;
    try {
      faults.Add(option, value);
      return true;
    } catch (const std::invalid_argument& e) {
      std::fprintf(stderr, "devserver: %s\n", e.what());
      return false;
    }
  };
  if (!ParseOptions(argc, argv, address, 3, addFault)) return Usage();
  const std::vector<std::string> described = faults.Describe();
  devserver::ResourceServer server(folder, address.host, address.port, std::move(faults),
                                   [](const std::string& line) {
                                     std::printf("%s\n", line.c_str());
                                     std::fflush(stdout);
                                   });
  const std::string root =
      "http://" + UrlHost(address.host) + ":" + std::to_string(server.port()) + "/";
  std::printf("devserver: resource server on %s port %u\n", address.host.c_str(), server.port());
  std::printf("devserver: serving %s at %s%s (gameshell --web-url %s)\n", folder.c_str(),
              root.c_str(), std::string(devserver::ResourceServer::kRootPath.substr(1)).c_str(),
              root.c_str());
  for (const std::string& fault : described) std::printf("devserver: fault %s\n", fault.c_str());
  std::fflush(stdout);
  WaitForStop();
  server.Stop();
  std::printf("devserver: served %llu requests\n",
              static_cast<unsigned long long>(server.requests()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  const std::string command = argc >= 2 ? argv[1] : "";
  try {
    if (command == "game") return RunGame(argc, argv);
    if (command == "reports") return RunReports(argc, argv);
    if (command == "resources") return RunResources(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "devserver: %s\n", e.what());
    return 1;
  }
  return Usage();
}
