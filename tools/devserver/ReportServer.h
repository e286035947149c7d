#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace devserver {

// The remote log endpoint for local runs: takes the shell's error reports (a POST to any
// path) on loopback and answers each with 200 and no body. Every report is handed to the
// callback, one at a time, on a thread of the server's. Bodies over kMaxBody are refused
// with 413 and not reported.
class ReportServer {
 public:
  static constexpr size_t kMaxBody = 1u << 20;

  struct Report {
    uint64_t number = 0;  // from 1, in arrival order
    std::string path;
    std::string contentType;
    std::string body;
  };
  using OnReport = std::function<void(const Report&)>;

  // Binds now (port 0: any free port); throws std::runtime_error with the reason.
  ReportServer(const std::string& host, uint16_t port, OnReport onReport);
  ~ReportServer();
  ReportServer(const ReportServer&) = delete;
  ReportServer& operator=(const ReportServer&) = delete;

  uint16_t port() const { return port_; }
  uint64_t received() const { return received_.load(); }
  void Stop();

  // A report as a person reads it on a terminal: a heading with its number and size, then
  // the text after the report marker, each line indented with its control characters
  // escaped (the text comes from the network).
  static std::string Printable(const Report& report);

 private:
  std::unique_ptr<httplib::Server> server_;
  uint16_t port_ = 0;
  std::atomic<uint64_t> received_{0};
  std::mutex callbackMutex_;
  OnReport onReport_;
  std::thread thread_;
};

}  // namespace devserver
