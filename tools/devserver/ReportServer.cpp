/*
 * Accepts posted reports through httplib and passes them to a callback. The constructor registers
 * the handler, binds, and only then starts the listening thread, so a failed bind throws before
 * any thread exists. Stop ends the loop and joins that thread.
 */
#include "tools/devserver/ReportServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <string_view>

#include "core/Util.h"
#include "engine/io/TextFile.h"

namespace devserver {

ReportServer::ReportServer(const std::string& host, uint16_t port, OnReport onReport)
    : server_(std::make_unique<httplib::Server>()), onReport_(std::move(onReport)) {
  server_->set_payload_max_length(kMaxBody);
  server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
    Report report{++received_, request.path, request.get_header_value("Content-Type"),
                  request.body};
    {
      // httplib runs handlers on several threads, so the lock is what makes the callback run one
      // at a time. A slow callback delays the other responses.
      std::lock_guard lock(callbackMutex_);
      if (onReport_) onReport_(report);
    }
    response.status = 200;
  });
  if (port == 0) {
    const int bound = server_->bind_to_any_port(host);
    if (bound > 0) port_ = static_cast<uint16_t>(bound);
  } else if (server_->bind_to_port(host, port)) {
    port_ = port;
  }
  // port_ is still 0 only when binding failed, for a fixed port as well as a free one.
  if (port_ == 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() is a no-op until the loop runs, so wait for it (bounded).
  for (int i = 0; i < 10000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ReportServer::~ReportServer() { Stop(); }

void ReportServer::Stop() {
  // After the first stop the thread is no longer joinable, so the destructor may call this again.
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

std::string ReportServer::Printable(const Report& report) {
  std::string_view text = report.body;
  const bool marked = text.starts_with(Util::kFixdLogBytes);
  if (marked) text.remove_prefix(Util::kFixdLogBytes.size());
  // The size counts the whole body, including a marker that was cut from the text.
  std::string out = "devserver: report " + std::to_string(report.number) + " (" +
                    std::to_string(report.body.size()) + " bytes" +
                    (marked ? "" : ", without the report marker") + ")\n";
  for (const std::string& line : engine::io::SplitLines(text))
    out += "  " + engine::io::Escaped(line) + "\n";
  return out;
}

}  // namespace devserver
