#pragma once

#include <chrono>

namespace engine::http {

// The time on which the HTTP worker measures its time-outs and back-off waits. It is read
// on the worker thread, so an implementation must be thread-safe.
class HttpClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~HttpClock() = default;
  virtual TimePoint Now() const = 0;
};

// Real time, the default.
class SteadyHttpClock final : public HttpClock {
 public:
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace engine::http
