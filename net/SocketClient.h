#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Norvane {

class ByteBuffer;

namespace internal {
class IoService;
}

// A misuse of the socket client that reaches the caller (a send without a buffer).
class SocketError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One TCP connection to the game server. Connected, lost and closed (101, 102, 103) and
// every received message go on NetworkManager's event queue; completions run on the
// shared I/O thread and never call scripts. Public operations belong to the main thread.
// Reading pauses while more than 8,192 events or 4 MiB of this client wait in the queue,
// and the drain that makes room resumes it.
// A plain object owned by its creator (the network manager or a script); what the
// completions share lives in Impl, so a completion that outlives its client finds its
// connection replaced and does nothing.
class SocketClient {
 private:
  struct Impl;
  std::shared_ptr<internal::IoService> io_;
  std::shared_ptr<Impl> impl_;

 public:
  static constexpr int32_t MAX_READ = 8192;
  // Bodies above this are protocol errors: the connection closes with event 102.
  static constexpr uint32_t kMaxFrameBody = 16 * 1024 * 1024;
  // Frames waiting to be written; a send that would go past it is dropped with an error line.
  static constexpr size_t kMaxQueuedSend = size_t{64} << 20;

  SocketClient();
  ~SocketClient();
  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;

  // Carried by every connection event; read on the I/O thread when the event is queued.
  std::atomic<int32_t>& socketReason;
  bool isTriggleEvent = true;

  // Creates an empty receive buffer; does nothing while a connection exists.
  void OnRegister();
  // Close, then drops the receive buffer.
  void OnRemove();
  // Connects to AppConst::SocketAddress : AppConst::SocketPort.
  void SendConnect();
  // `host` may be a name or a literal address.
  void SendConnectFromIP(const std::string& host, int port);
  bool IsConnected() const;
  // Frames and sends the bytes of a write-mode buffer, then closes the buffer. Raises
  // for an absent, read-mode or closed buffer. A frame that would take the frames waiting
  // to be written past kMaxQueuedSend is dropped with an error line.
  void SendMessage(const std::shared_ptr<ByteBuffer>& buffer);
  // Ends the connection without an event.
  void Close();
  // Ends the connection with event 103, if there is one.
  void DisconnectServer(const std::string& msg);

 private:
  void ConnectServer(const std::string& host, int port);
  void WriteMessage(const std::vector<uint8_t>& message);
};

}  // namespace Norvane
