#pragma once

#include <string_view>

namespace engine::http {

// Sees the body of a stream on the HTTP worker thread as it arrives, before the main thread
// gets it, for work on the bytes alone that need not wait for the main thread (a digest).
// It touches nothing else. The worker feeds it only bytes that will be shown, in order; the
// main thread reads what it made once the body has ended (in onVerify), when the worker has
// stopped feeding it. Shared: the worker holds it as long as the transfer lasts.
class BodyObserver {
 public:
  virtual ~BodyObserver() = default;
  // Worker thread: the next bytes of the current attempt's body. Must not throw.
  virtual void Take(std::string_view bytes) noexcept = 0;
  // Worker thread: another attempt follows; what the earlier ones brought is void.
  virtual void Restart() noexcept = 0;
};

}  // namespace engine::http
