/*
 * Ties the names btn and txt in scene files to the members of UdpRoundTripProbe.
 */
#include "net/NetComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "net/UdpRoundTripProbe.h"

void RegisterNetComponents(engine::ComponentRegistry& registry) {
  registry.Register<UdpRoundTripProbe>("UdpRoundTripProbe")
      .Field("btn", &UdpRoundTripProbe::btn)
      .Field("txt", &UdpRoundTripProbe::txt);
}
