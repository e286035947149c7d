#include "net/SocketClient.h"

#include <array>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>

#include <fmt/format.h>
#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include "core/AppConst.h"
#include "core/Util.h"
#include "net/ByteBuffer.h"
#include "net/DisType.h"
#include "net/FrameParser.h"
#include "net/NetworkManager.h"
#include "net/Protocal.h"
#include "net/internal/EventQueue.h"
#include "net/internal/IoService.h"

namespace Norvane {

namespace {

using asio::ip::tcp;

void LogError(std::string line) { Util::Write(engine::LogType::Error, std::move(line)); }

void LogInTestMode(std::string line) {
  if (AppConst::IsTestModel) LogError(std::move(line));
}

// One connect attempt and what follows it. Its socket is only used on the I/O thread;
// the rest is guarded by the client's lock.
struct Connection {
  Connection(asio::io_context& io, uint64_t generation) : socket(io), generation(generation) {}

  tcp::socket socket;
  const uint64_t generation;
  bool connected = false;
  // No read is outstanding until the drain makes room in the client's backlog.
  bool readPaused = false;
  std::array<uint8_t, SocketClient::MAX_READ> readBuffer{};
  // Frames leave whole and in call order: one write at a time, from the front.
  std::deque<std::vector<uint8_t>> outbox;
  size_t outboxBytes = 0;
  bool writing = false;
};

}  // namespace

// What the completions share with the client. Every completion carries its connection
// and acts only while that connection is still the current one.
struct SocketClient::Impl : std::enable_shared_from_this<Impl> {
  explicit Impl(asio::io_context& io) : io(io) {}

  // Outlives every Impl: completions, the last holders, die with the context.
  asio::io_context& io;
  std::atomic<int32_t> reason{0};
  // What of this client waits in the event queue; made right after the Impl.
  std::shared_ptr<internal::Backlog> backlog;

  std::mutex mutex;
  std::shared_ptr<Connection> current;
  std::optional<FrameParser> accumulator;
  uint64_t lastGeneration = 0;

  bool IsCurrent(const Connection& conn) const {
    return current && current->generation == conn.generation;
  }

  // --- with the lock held -----------------------------------------------------------

  void CloseLocked() {
    if (!current) return;
    std::shared_ptr<Connection> conn = std::move(current);
    conn->connected = false;
    // Every use of the socket holds the instance lock; its pending operations then
    // complete as cancelled and find the connection replaced.
    asio::post(io, [self = shared_from_this(), conn] {
      std::lock_guard lock(self->mutex);
      asio::error_code ignored;
      conn->socket.close(ignored);
    });
  }

  void QueueEvent(int32_t id, std::shared_ptr<ByteBuffer> buffer, size_t bytes) {
    NetworkManager::AddEvent(id, std::move(buffer), backlog, bytes);
  }

  void QueueConnectionEvent(int32_t id) {
    ByteBuffer payload;
    payload.WriteInt(reason.load());
    std::vector<uint8_t> bytes = payload.ToBytes();
    size_t size = bytes.size();
    QueueEvent(id, std::make_shared<ByteBuffer>(std::move(bytes)), size);
  }

  // One connection yields at most one of 102 and 103: the first caller finds it current.
  void OnDisconnectedLocked(DisType dis, const std::string& msg) {
    if (!current) return;
    CloseLocked();
    QueueConnectionEvent(dis == DisType::Exception ? Protocal::Exception : Protocal::Disconnect);
    LogInTestMode(fmt::format("socketReason: {} Connection was closed:>{} Distype:>{}",
                              reason.load(), msg, DisTypeName(dis)));
  }

  // The next read, unless the client's backlog is full: then the drain resumes it.
  void ReadOrPauseLocked(const std::shared_ptr<Connection>& conn) {
    if (backlog->PauseIfFull()) {
      conn->readPaused = true;
      return;
    }
    ReadLocked(conn);
  }

  // On the draining thread, once the backlog has room again.
  void ResumeReading() {
    asio::post(io, [self = shared_from_this()] {
      std::lock_guard lock(self->mutex);
      const std::shared_ptr<Connection>& conn = self->current;
      if (!conn || !conn->readPaused) return;
      conn->readPaused = false;
      self->ReadOrPauseLocked(conn);
    });
  }

  void ReadLocked(const std::shared_ptr<Connection>& conn) {
    conn->socket.async_read_some(
        asio::buffer(conn->readBuffer),
        [self = shared_from_this(), conn](const asio::error_code& ec, size_t n) {
          self->OnRead(conn, ec, n);
        });
  }

  void WriteNextLocked(const std::shared_ptr<Connection>& conn) {
    if (conn->outbox.empty() || !IsCurrent(*conn)) {
      DropOutboxLocked(*conn);
      return;
    }
    conn->writing = true;
    // The front frame stays put while later frames join at the back.
    asio::async_write(conn->socket, asio::buffer(conn->outbox.front()),
                      [self = shared_from_this(), conn](const asio::error_code& ec, size_t) {
                        self->OnWrite(conn, ec);
                      });
  }

  void DropOutboxLocked(Connection& conn) {
    conn.outbox.clear();
    conn.outboxBytes = 0;
    conn.writing = false;
  }

  void OnReceive(std::span<const uint8_t> bytes) {
    accumulator->Feed(bytes, [this](std::vector<uint8_t> body) {
      size_t size = body.size();
      auto buffer = std::make_shared<ByteBuffer>(std::move(body));
      int32_t id = buffer->ReadInt();
      buffer->SetTimestamp();
      QueueEvent(id, std::move(buffer), size);
    });
  }

  // --- completions, on the I/O thread -----------------------------------------------

  void StartConnect(const std::shared_ptr<Connection>& conn,
                    const tcp::resolver::results_type& to) {
    std::lock_guard lock(mutex);
    if (!IsCurrent(*conn)) return;
    // Tries the addresses in resolution order until one connects.
    asio::async_connect(
        conn->socket, to,
        [self = shared_from_this(), conn](const asio::error_code& ec, const tcp::endpoint&) {
          self->OnConnect(conn, ec);
        });
  }

  void OnConnect(const std::shared_ptr<Connection>& conn, const asio::error_code& ec) {
    std::lock_guard lock(mutex);
    if (!IsCurrent(*conn)) return;
    if (ec) {
      OnDisconnectedLocked(DisType::Exception, ec.message());
      return;
    }
    asio::error_code ignored;
    conn->socket.set_option(tcp::no_delay(true), ignored);
    conn->connected = true;
    // Before the first read, so 101 precedes every message of the connection.
    QueueConnectionEvent(Protocal::Connect);
    ReadOrPauseLocked(conn);
  }

  void OnRead(const std::shared_ptr<Connection>& conn, const asio::error_code& ec, size_t n) {
    std::lock_guard lock(mutex);
    if (!IsCurrent(*conn)) return;
    if (ec == asio::error::eof || (!ec && n == 0)) {
      OnDisconnectedLocked(DisType::Disconnect, "bytesRead < 1");
      return;
    }
    if (ec) {
      OnDisconnectedLocked(DisType::Exception, ec.message());
      return;
    }
    try {
      OnReceive(std::span<const uint8_t>(conn->readBuffer.data(), n));
    } catch (const std::exception& e) {
      LogInTestMode(std::string("OnReceive Exception!--->>>") + e.what());
      OnDisconnectedLocked(DisType::Exception, "protocol error");
      return;
    }
    conn->readBuffer.fill(0);
    ReadOrPauseLocked(conn);
  }

  void OnWrite(const std::shared_ptr<Connection>& conn, const asio::error_code& ec) {
    std::lock_guard lock(mutex);
    if (ec) {
      // A broken connection is reported by its pending read.
      LogError("OnWrite--->>>" + ec.message());
      DropOutboxLocked(*conn);
      return;
    }
    conn->outboxBytes -= conn->outbox.front().size();
    conn->outbox.pop_front();
    WriteNextLocked(conn);
  }
};

SocketClient::SocketClient()
    : io_(internal::IoService::Shared()),
      impl_(std::make_shared<Impl>(io_->context())),
      socketReason(impl_->reason) {
  // Queued events outlive the client; a resume that comes after it finds nothing to do.
  impl_->backlog = std::make_shared<internal::Backlog>([weak = std::weak_ptr<Impl>(impl_)] {
    if (auto impl = weak.lock()) impl->ResumeReading();
  });
}

SocketClient::~SocketClient() { Close(); }

void SocketClient::OnRegister() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->current) return;
  impl_->accumulator.emplace(kMaxFrameBody);
}

void SocketClient::OnRemove() {
  std::lock_guard lock(impl_->mutex);
  impl_->CloseLocked();
  impl_->accumulator.reset();
}

void SocketClient::SendConnect() { ConnectServer(AppConst::SocketAddress, AppConst::SocketPort); }

void SocketClient::SendConnectFromIP(const std::string& host, int port) {
  ConnectServer(host, port);
}

void SocketClient::ConnectServer(const std::string& host, int port) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->CloseLocked();
    // Every connection starts parsing from an empty buffer.
    if (impl_->accumulator)
      impl_->accumulator->Clear();
    else
      impl_->accumulator.emplace(kMaxFrameBody);
  }
  if (host.empty() || port < 1 || port > 65535) {
    LogError("host invalid");
    return;
  }
  tcp::resolver::results_type addresses;
  try {
    // The caller waits for the name service, outside the lock the completions need.
    tcp::resolver resolver(impl_->io);
    addresses = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service);
  } catch (const std::exception& e) {
    Close();
    LogError(e.what());
    return;
  }
  if (addresses.empty()) {
    LogError("host invalid");
    return;
  }
  std::lock_guard lock(impl_->mutex);
  auto conn = std::make_shared<Connection>(impl_->io, ++impl_->lastGeneration);
  impl_->current = conn;
  asio::post(impl_->io, [self = impl_, conn, addresses] { self->StartConnect(conn, addresses); });
}

bool SocketClient::IsConnected() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->current && impl_->current->connected;
}

void SocketClient::SendMessage(const std::shared_ptr<ByteBuffer>& buffer) {
  if (!buffer) throw SocketError("SendMessage: no buffer");
  WriteMessage(buffer->ToBytes());
  buffer->Close();
}

void SocketClient::WriteMessage(const std::vector<uint8_t>& message) {
  if (message.size() > static_cast<size_t>(INT32_MAX))
    throw SocketError("SendMessage: the message is too long for one frame");
  std::vector<uint8_t> frame;
  frame.reserve(4 + message.size());
  auto length = static_cast<uint32_t>(message.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    frame.push_back(static_cast<uint8_t>(length >> shift));
  frame.insert(frame.end(), message.begin(), message.end());

  std::lock_guard lock(impl_->mutex);
  const std::shared_ptr<Connection>& conn = impl_->current;
  if (!conn || !conn->connected) {
    LogInTestMode("client.connected----->>false");
    return;
  }
  if (frame.size() > kMaxQueuedSend - conn->outboxBytes) {
    LogError(fmt::format("SendMessage--->>>send queue full: {} bytes waiting, {} dropped",
                         conn->outboxBytes, frame.size()));
    return;
  }
  conn->outboxBytes += frame.size();
  conn->outbox.push_back(std::move(frame));
  // Started here, under the lock that every use of the socket holds, so the frame does not
  // wait for the I/O thread to wake first.
  if (!conn->writing) impl_->WriteNextLocked(conn);
}

void SocketClient::Close() {
  std::lock_guard lock(impl_->mutex);
  impl_->CloseLocked();
}

void SocketClient::DisconnectServer(const std::string& msg) {
  std::lock_guard lock(impl_->mutex);
  impl_->OnDisconnectedLocked(DisType::Disconnect, msg);
}

}  // namespace Norvane
