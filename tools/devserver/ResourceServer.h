#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "tools/devserver/ResourceFaults.h"

namespace httplib {
class Server;
struct Request;
struct Response;
class DataSink;
}  // namespace httplib

namespace devserver {

// Serves a resource folder (`shellpack lists`) over HTTP as any static web server does: GET
// and HEAD of the files under kRootPath, the path of the resource root below the shell's web
// root, so a shell started with the server's root as its web URL finds it. Files are read
// from disk piece by piece as they are sent, and always sent in full (Range is ignored).
// Paths that leave the folder are refused (400), missing files and folders are 404, other
// methods 405. The fault routes change the answers of their paths.
// Each finished request is logged as one line: method, path, status, bytes sent, and the
// fault or "broken off" when the answer did not complete.
class ResourceServer {
 public:
  // The resource root below the web root, as the shell builds it (AppConst.WebUrlRes).
  static constexpr std::string_view kRootPath = "/ApkRes/StreamingAssets/";
  using Log = std::function<void(const std::string& line)>;

  // Binds now (port 0: any free port) and serves on threads of its own; `log` is called
  // from them, one line at a time. Throws std::runtime_error when the folder is missing or
  // the address cannot be bound.
  ResourceServer(std::filesystem::path folder, const std::string& host, uint16_t port,
                 ResourceFaults faults, Log log);
  ~ResourceServer();
  ResourceServer(const ResourceServer&) = delete;
  ResourceServer& operator=(const ResourceServer&) = delete;

  uint16_t port() const { return port_; }
  uint64_t requests() const;
  // Breaks off stalled and paced answers and stops.
  void Stop();

 private:
  struct Transfer;

  void Handle(const httplib::Request& request, httplib::Response& response);
  void SendText(int status, std::string text, std::shared_ptr<Transfer> transfer,
                httplib::Response& response);
  void Send(int status, const char* type, uint64_t size,
            std::function<bool(uint64_t offset, char* to, size_t count)> read,
            std::shared_ptr<Transfer> transfer, httplib::Response& response);
  // Writes the piece of the answer at `offset`, under its fault and pace; false drops the
  // connection.
  bool WritePiece(Transfer& transfer, uint64_t offset, uint64_t length, httplib::DataSink& sink);
  // True while the request `path` still has to fail under `fault`.
  bool TakeFailure(const std::string& path, const Fault& fault, std::string& note);
  // Holds a stalled answer until the client goes away or the server stops.
  void Hold(httplib::DataSink& sink);
  // Waits until `deadline` unless the server stops first; false when stopping.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline);
  void Finish(const Transfer& transfer, bool completed);

  const std::filesystem::path folder_;
  const ResourceFaults faults_;
  const Log log_;
  std::unique_ptr<httplib::Server> server_;
  uint16_t port_ = 0;
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  uint64_t requests_ = 0;
  std::map<std::string, int> failures_;  // per fail route: requests failed so far
  std::mutex logMutex_;                  // one line at a time
};

}  // namespace devserver
