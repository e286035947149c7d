#pragma once

// Why the socket client closes a connection: a failure gives event 102, a disconnect 103.
enum class DisType { Exception = 0, Disconnect = 1 };

inline const char* DisTypeName(DisType dis) {
  return dis == DisType::Exception ? "Exception" : "Disconnect";
}
