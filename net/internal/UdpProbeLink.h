#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include <asio/io_context.hpp>
#include <asio/ip/address_v4.hpp>
#include <asio/ip/udp.hpp>

namespace engine {
class Clock;
}

namespace Norvane::internal {

// The probe's socket and its receive thread. The socket sends on the main thread and
// waits for answers on the receive thread; the two threads share only the two times,
// each one atomic value. Destruction ends the wait, joins the thread and closes the socket,
// so the port is free again when it returns.
class UdpProbeLink {
 public:
  // Binds `localPort` on every IPv4 address and starts the receive thread. Throws
  // asio::system_error when the port cannot be bound (no thread then). `clock` must
  // outlive the link.
  UdpProbeLink(const engine::Clock& clock, asio::ip::address_v4 probeAddress, uint16_t localPort,
               uint16_t remotePort);
  ~UdpProbeLink();
  UdpProbeLink(const UdpProbeLink&) = delete;
  UdpProbeLink& operator=(const UdpProbeLink&) = delete;

  // Sends the one-byte payload to the probe, then notes the time. Throws
  // asio::system_error when the send fails.
  void Send();
  // Milliseconds from the last send to the latest answer; 0 until the first answer.
  double useTime() const { return useTime_.load(); }

 private:
  void Receive();
  double GetTimeStamp() const;

  const engine::Clock& clock_;
  const asio::ip::udp::endpoint probe_;
  asio::io_context io_;
  asio::ip::udp::socket udpClient;
  asio::ip::udp::endpoint remotePoint;  // receive thread only
  std::atomic<double> preTime_{0};
  std::atomic<bool> sent_{false};
  std::atomic<double> useTime_{0};
  std::atomic<bool> stopping_{false};
  std::thread th;
};

}  // namespace Norvane::internal
