#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Norvane::internal {
class UdpProbeLink;
}

// Engine-owned: measures the round trip to a UDP echo endpoint and shows it in `txt`.
// Once a second (the first one second after start) it sends the byte 0x77 from local
// port 9999 to AppConst::UdpProbeAddress, port 9627; a receive thread of its own times
// every answer from that address (any port) against the last send, and each frame the
// text shows the latest time in milliseconds ("0" until the first answer). Without an
// address, or when the port cannot be bound, it logs once and does nothing.
class UdpRoundTripProbe : public engine::Component {
 public:
  static constexpr uint16_t kLocalPort = 9999;
  static constexpr uint16_t kRemotePort = 9627;

  engine::Ref<engine::ui::Button> btn;  // set in the scene; not read
  engine::Ref<engine::ui::Text> txt;    // set in the scene; shows the round trip

  UdpRoundTripProbe();
  ~UdpRoundTripProbe() override;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // A button in the scene may be bound to it; it does nothing.
  void OnClick() {}

  // Moves the probe off the fixed ports so that test runs cannot collide (before Start).
  void UsePortsForTests(uint16_t localPort, uint16_t remotePort);

 private:
  engine::Routine sendFunc();

  uint16_t localPort_ = kLocalPort;
  uint16_t remotePort_ = kRemotePort;
  std::unique_ptr<Norvane::internal::UdpProbeLink> link_;  // none while it does nothing
};
