#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the UDP latency probe for scene files: UdpRoundTripProbe {btn, txt}, both
// references {"ref": "Top/Child"}.
void RegisterNetComponents(engine::ComponentRegistry& registry);
