#include "net/internal/UdpProbeLink.h"

#include <array>
#include <chrono>

#include <fmt/format.h>
#include <asio/buffer.hpp>
#include <asio/error.hpp>

#include "core/Util.h"
#include "engine/core/Clock.h"

namespace Norvane::internal {

namespace {

constexpr uint8_t kPayload = 0x77;  // "w"

// Errors after which the socket can no longer receive.
bool SocketIsDead(const asio::error_code& ec) {
  return ec == asio::error::bad_descriptor || ec == asio::error::not_socket ||
         ec == asio::error::operation_aborted || ec == asio::error::shut_down;
}

}  // namespace

UdpProbeLink::UdpProbeLink(const engine::Clock& clock, asio::ip::address_v4 probeAddress,
                           uint16_t localPort, uint16_t remotePort)
    : clock_(clock),
      probe_(probeAddress, remotePort),
      udpClient(io_, asio::ip::udp::endpoint(asio::ip::udp::v4(), localPort)),
      remotePoint(asio::ip::udp::v4(), localPort),
      th([this] { Receive(); }) {}

UdpProbeLink::~UdpProbeLink() {
  stopping_ = true;
  // Wakes the blocking wait; the receive thread sees the flag and ends.
  asio::error_code ignored;
  udpClient.shutdown(asio::socket_base::shutdown_receive, ignored);
  if (th.joinable()) th.join();
  udpClient.close(ignored);
}

double UdpProbeLink::GetTimeStamp() const { return clock_.WallMilliseconds(); }

void UdpProbeLink::Send() {
  const uint8_t payload = kPayload;
  udpClient.send_to(asio::buffer(&payload, 1), probe_);
  preTime_ = GetTimeStamp();
  sent_ = true;
}

void UdpProbeLink::Receive() {
  std::array<uint8_t, 1500> buffer;
  while (!stopping_) {
    asio::error_code ec;
    udpClient.receive_from(asio::buffer(buffer), remotePoint, 0, ec);
    if (stopping_) return;
    if (ec) {
      if (SocketIsDead(ec)) return;
      Util::LogError(fmt::format("UdpRoundTripProbe receive failed: {}:{} {}", ec.category().name(),
                                 ec.value(), ec.message()));
      // A failure that repeats at once must not flood the log.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    // Only the probe answers; anything before the first send answers nothing.
    if (remotePoint.address() != probe_.address() || !sent_) continue;
    useTime_ = GetTimeStamp() - preTime_.load();
  }
}

}  // namespace Norvane::internal
