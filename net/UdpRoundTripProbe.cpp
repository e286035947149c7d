/*
 * Drives a UDP round-trip probe from engine callbacks: start opens the link and launches a routine
 * that sends once a second, and each frame polls the link's latest time for the text. A null
 * `link_` marks the probe as off, both after a failed start and after destruction.
 */
#include "net/UdpRoundTripProbe.h"

#include <cctype>
#include <exception>
#include <string>

#include <fmt/format.h>
#include <asio/ip/address_v4.hpp>

#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "net/internal/UdpProbeLink.h"

namespace {

// The platform's general number format: up to 15 significant digits, no trailing zeros,
// an exponent ("1E+15", "1E-05") only for very large or very small values.
std::string GeneralNumber(double value) {
  std::string text = fmt::format("{:.15g}", value);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Defined here, where UdpProbeLink is a complete type, because the unique_ptr must be able to
// delete it.
UdpRoundTripProbe::UdpRoundTripProbe() = default;
UdpRoundTripProbe::~UdpRoundTripProbe() = default;

void UdpRoundTripProbe::UsePortsForTests(uint16_t localPort, uint16_t remotePort) {
  localPort_ = localPort;
  remotePort_ = remotePort;
}

void UdpRoundTripProbe::Start() {
  const std::string& setting = Norvane::AppConst::UdpProbeAddress;
  if (setting.empty()) {
    Util::LogWarning("UdpRoundTripProbe is off: no probe address is set");
    return;
  }
  asio::error_code ec;
  // Parses a literal address only; a host name takes the error branch, since nothing is looked up.
  asio::ip::address_v4 address = asio::ip::make_address_v4(setting, ec);
  if (ec) {
    Util::LogError("UdpRoundTripProbe is off: the probe address \"" + setting +
                   "\" is not an IPv4 address");
    return;
  }
  try {
    link_ = std::make_unique<Norvane::internal::UdpProbeLink>(engine().clock(), address, localPort_,
                                                              remotePort_);
  } catch (const std::exception& e) {
    Util::LogError(
        fmt::format("UdpRoundTripProbe cannot bind UDP port {}: {}", localPort_, e.what()));
    return;
  }
  // Started only once `link_` is set, because the routine uses it without a null check.
  StartRoutine(sendFunc());
}

engine::Routine UdpRoundTripProbe::sendFunc() {
  co_await engine::WaitSeconds{1};
  for (;;) {
    link_->Send();
    co_await engine::WaitSeconds{1};
  }
}

void UdpRoundTripProbe::Update() {
  if (link_ == nullptr) return;
  if (engine::ui::Text* text = txt.get()) {
    std::string shown = GeneralNumber(link_->useTime());
    if (text->text != shown) text->text = std::move(shown);
  }
}

// Joins the receive thread before returning, which also frees the local port for a later probe.
void UdpRoundTripProbe::OnDestroy() { link_.reset(); }
