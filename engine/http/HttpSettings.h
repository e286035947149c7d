#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::http {

// How a request tries again after a transient failure: a transport error, a time-out, a
// 5xx status, a body cut short, or a body its consumer rejected.
struct RetrySettings {
  // Further attempts after the first; 0: none.
  int retries = 0;
  // The wait before the first retry; each further wait doubles, up to maxDelay.
  std::chrono::milliseconds firstDelay{500};
  std::chrono::milliseconds maxDelay{8000};

  // The wait before retry number `retry` (1 for the first).
  std::chrono::milliseconds DelayBefore(int retry) const;
};

// The limits of one request. Time-outs are measured on the service's clock; time in which
// a stream is paused because its consumer is behind counts for none of them.
struct HttpSettings {
  // Time allowed to connect (name resolution and TLS handshake included).
  std::chrono::milliseconds connectTimeout{10000};
  // A connected transfer that moves no byte (either way) for this long fails; zero turns
  // the check off.
  std::chrono::milliseconds noProgressTimeout{30000};
  // A connected transfer that moves fewer than minBytesPerSecond on average over a window
  // of minRateWindow fails, so a peer that drips bytes (in the headers or the body) is
  // caught too. Either zero turns the check off.
  uint64_t minBytesPerSecond = 64;
  std::chrono::milliseconds minRateWindow{30000};
  // The longest one attempt may take from its start to its last byte; zero: no limit.
  std::chrono::milliseconds attemptTimeout{0};
  int maxRedirects = 10;
  // Largest body accepted (network bytes are untrusted); a body that grows past it fails
  // the request and what arrived of it is dropped.
  uint64_t maxBodyBytes = uint64_t{512} * 1024 * 1024;
  // Largest header block accepted.
  uint64_t maxHeaderBytes = 64 * 1024;
  // Streams: body bytes handed over but not yet taken by the main thread; at this mark
  // the transfer pauses, and it goes on once half of it has been taken.
  uint64_t maxQueuedBytes = uint64_t{4} * 1024 * 1024;
  RetrySettings retry;
  // Certificates (PEM) trusted for https in place of the system's store; empty: the
  // system's store.
  std::string caCertificates;
};

// The largest piece of a body handed over at once by the streaming client.
constexpr size_t kStreamChunkBytes = 8192;

}  // namespace engine::http
