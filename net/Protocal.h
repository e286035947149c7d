#pragma once

#include <cstdint>

namespace Norvane {

// Ids of the connection events; they share the id space of the server's messages.
class Protocal {
 public:
  static constexpr int32_t Connect = 101;     // connection established
  static constexpr int32_t Exception = 102;   // connection lost by a failure
  static constexpr int32_t Disconnect = 103;  // peer closed, or the scripts asked to disconnect
};

}  // namespace Norvane
