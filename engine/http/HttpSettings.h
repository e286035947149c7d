#pragma once

#include <chrono>
#include <cstdint>

namespace engine::http {

// Transfer limits shared by the web request and the streaming client.
struct HttpSettings {
  // Time allowed to connect (name resolution and TLS handshake included).
  std::chrono::milliseconds connectTimeout{10000};
  // A connected transfer that moves no byte (either way) for this long fails; zero turns
  // the check off.
  std::chrono::milliseconds noProgressTimeout{30000};
  int maxRedirects = 10;
  // Largest body a web request collects in memory (network bytes are untrusted).
  uint64_t maxBodyBytes = uint64_t{512} * 1024 * 1024;
};

// The largest piece of a body handed over at once by the streaming client.
constexpr size_t kStreamChunkBytes = 8192;

}  // namespace engine::http
