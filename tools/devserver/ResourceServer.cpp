#include "tools/devserver/ResourceServer.h"

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/io/SafePath.h"
#include "engine/io/TextFile.h"

namespace devserver {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kPiece = 64 * 1024;
constexpr size_t kThreads = 32;                              // stalled answers each hold one
constexpr auto kStallPoll = std::chrono::milliseconds(100);  // how soon a gone client is seen
constexpr const char* kBinary = "application/octet-stream";

}  // namespace

// One request from its arrival to its log line, with what its answer sends.
struct ResourceServer::Transfer {
  using Reader = std::function<bool(uint64_t offset, char* to, size_t count)>;

  std::string method;
  std::string path;
  Clock::time_point started = Clock::now();
  int status = 0;
  std::optional<Fault::Kind> fault;  // Stall, Truncate or Corrupt
  std::string note;                  // the fault applied, for the log
  uint64_t size = 0;                 // announced
  Reader read;
  uint64_t sent = 0;
};

ResourceServer::ResourceServer(fs::path folder, const std::string& host, uint16_t port,
                               ResourceFaults faults, Log log)
    : folder_(std::move(folder)),
      faults_(std::move(faults)),
      log_(std::move(log)),
      server_(std::make_unique<httplib::Server>()) {
  if (!fs::is_directory(folder_)) throw std::runtime_error(folder_.string() + " is not a folder");
  server_->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  // No SO_REUSEPORT (httplib's default): a second server on a taken port must fail, not
  // share its requests.
  server_->set_socket_options([](socket_t socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server_->set_write_timeout(60);  // a client may pause reading for a while, as players do
  // The headers and the body go out in separate writes: without this each small answer
  // waits for the client's delayed acknowledgement.
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(1000);  // as static servers allow, so clients reuse one
  auto handle = [this](const httplib::Request& request, httplib::Response& response) {
    Handle(request, response);
  };
  server_->Get(".*", handle);
  for (auto add : {&httplib::Server::Post, &httplib::Server::Put, &httplib::Server::Patch,
                   &httplib::Server::Delete, &httplib::Server::Options})
    (server_.get()->*add)(".*", handle);
  const int bound =
      port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) throw std::runtime_error(fmt::format("cannot listen on {} port {}", host, port));
  port_ = static_cast<uint16_t>(bound);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  for (int i = 0; i < 10000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ResourceServer::~ResourceServer() { Stop(); }

void ResourceServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

uint64_t ResourceServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void ResourceServer::Handle(const httplib::Request& request, httplib::Response& response) {
  // Range requests are answered whole, with 200, as a server may: httplib would send the
  // ranges under whatever status the handler set, and mangles those it cannot satisfy. The
  // request is httplib's own non-const object, handed over as const.
  const_cast<httplib::Request&>(request).ranges.clear();
  auto transfer = std::make_shared<Transfer>();
  transfer->method = request.method;
  transfer->path = request.path;
  if (request.method != "GET" && request.method != "HEAD")
    return SendText(405, "method not allowed", std::move(transfer), response);
  if (!request.path.starts_with(kRootPath))
    return SendText(404, "not found", std::move(transfer), response);
  const std::string relative = request.path.substr(kRootPath.size());
  if (relative.empty()) return SendText(404, "not found", std::move(transfer), response);
  if (!engine::io::IsSafeRelativePath(relative))
    return SendText(400, "bad path", std::move(transfer), response);
  const Fault* fault = faults_.For(relative);
  if (fault && fault->kind == Fault::Kind::Fail) {
    if (TakeFailure(relative, *fault, transfer->note))
      return SendText(fault->status, "error " + std::to_string(fault->status), std::move(transfer),
                      response);
    fault = nullptr;  // its failures are spent: the file is served as it is
  }
  const fs::path file = folder_ / relative;
  std::error_code ec;
  const bool found = fs::is_regular_file(file, ec);
  const uint64_t size = found ? fs::file_size(file, ec) : 0;
  if (!found || ec) return SendText(404, "not found", std::move(transfer), response);
  auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
  if (!*stream) return SendText(500, "cannot read the file", std::move(transfer), response);
  if (fault) {
    transfer->fault = fault->kind;
    transfer->note = fault->kind == Fault::Kind::Stall      ? "stalled"
                     : fault->kind == Fault::Kind::Truncate ? "truncated"
                                                            : "corrupted";
  }
  Send(
      200, kBinary, size,
      [stream](uint64_t offset, char* to, size_t count) {
        stream->seekg(static_cast<std::streamoff>(offset));
        stream->read(to, static_cast<std::streamsize>(count));
        return stream->gcount() == static_cast<std::streamsize>(count);
      },
      std::move(transfer), response);
}

bool ResourceServer::TakeFailure(const std::string& path, const Fault& fault, std::string& note) {
  std::lock_guard lock(mutex_);
  int& failed = failures_[path];
  if (fault.count > 0 && failed >= fault.count) return false;
  ++failed;
  note = fault.count > 0 ? fmt::format("fail {} of {}", failed, fault.count) : "fail";
  return true;
}

void ResourceServer::SendText(int status, std::string text, std::shared_ptr<Transfer> transfer,
                              httplib::Response& response) {
  auto body = std::make_shared<std::string>(std::move(text));
  const uint64_t size = body->size();
  Send(
      status, "text/plain", size,
      [body](uint64_t offset, char* to, size_t count) {
        body->copy(to, count, offset);
        return true;
      },
      std::move(transfer), response);
}

void ResourceServer::Send(int status, const char* type, uint64_t size, Transfer::Reader read,
                          std::shared_ptr<Transfer> transfer, httplib::Response& response) {
  response.status = status;
  response.set_header("Accept-Ranges", "none");
  transfer->status = status;
  if (size == 0) {
    // httplib sends an empty provided body without a length and then drops the connection;
    // an empty file also has no bytes for a fault to hold back, cut or corrupt.
    transfer->note.clear();
    response.set_content("", type);
    Finish(*transfer, true);
    return;
  }
  transfer->size = size;
  transfer->read = std::move(read);
  response.set_content_provider(
      size, type,
      [this, transfer](size_t offset, size_t length, httplib::DataSink& sink) {
        return WritePiece(*transfer, offset, length, sink);
      },
      [this, transfer](bool completed) { Finish(*transfer, completed); });
}

bool ResourceServer::WritePiece(Transfer& transfer, uint64_t offset, uint64_t length,
                                httplib::DataSink& sink) {
  if (transfer.fault == Fault::Kind::Stall) {
    Hold(sink);
    return false;
  }
  const uint64_t end = transfer.fault == Fault::Kind::Truncate ? transfer.size / 2 : transfer.size;
  if (offset >= end) return false;  // the truncation point: the connection drops
  const uint64_t rate = faults_.bytesPerSecond();
  const uint64_t piece = rate == 0 ? kPiece : std::clamp<uint64_t>(rate / 10, 1, kPiece);
  std::string bytes(std::min({piece, length, end - offset}), '\0');
  if (!transfer.read(offset, bytes.data(), bytes.size())) return false;
  if (transfer.fault == Fault::Kind::Corrupt)
    for (char& c : bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
  if (!sink.write(bytes.data(), bytes.size())) return false;
  transfer.sent += bytes.size();
  if (rate == 0) return true;
  const auto due = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
      static_cast<double>(transfer.sent) / static_cast<double>(rate)));
  return WaitUntil(transfer.started + due);
}

void ResourceServer::Hold(httplib::DataSink& sink) {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    lock.unlock();
    if (!sink.is_writable()) return;
    lock.lock();
    stopped_.wait_for(lock, kStallPoll, [&] { return stopping_; });
  }
}

bool ResourceServer::WaitUntil(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return !stopped_.wait_until(lock, deadline, [&] { return stopping_; });
}

void ResourceServer::Finish(const Transfer& transfer, bool completed) {
  std::string note = transfer.note;
  // A HEAD answer never runs its body, which reads as not completed.
  if (!completed && note.empty() && transfer.method != "HEAD") note = "broken off";
  std::string line = fmt::format("{} {} {} {}", transfer.method, engine::io::Escaped(transfer.path),
                                 transfer.status, transfer.sent);
  if (!note.empty()) line += " " + note;
  {
    std::lock_guard lock(mutex_);
    ++requests_;
  }
  std::lock_guard lock(logMutex_);
  if (log_) log_(line);
}

}  // namespace devserver
