/*
 * Derives engine time from one real-time reading, taken from the steady clock or from a counter
 * moved by hand. BeginFrame turns the gap between two readings into capped and scaled deltas and
 * sums them, while Stopwatch adds up differences of the same reading.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

// Whole milliseconds of local time since 1970-01-01 00:00 (the zone's offset applied).
double LocalWallMilliseconds() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  // The zone offset is the one in force now; if localtime_r fails, UTC is used.
  long offset = localtime_r(&seconds, &local) != nullptr ? local.tm_gmtoff : 0;
  return static_cast<double>(duration_cast<milliseconds>(now.time_since_epoch()).count()) +
         static_cast<double>(offset) * 1000.0;
}

}  // namespace

Clock::Clock(Mode mode)
    : mode_(mode),
      start_(std::chrono::steady_clock::now()),
      wallAtStartMs_(LocalWallMilliseconds()) {}

double Clock::RealTime() const {
  if (mode_ == Mode::Manual) return manualNow_.load();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Clock::Advance(double seconds) {
  // Zero and negative steps are ignored, so manual time cannot run backwards.
  if (mode_ == Mode::Manual && seconds > 0)
    manualNow_.store(manualNow_.load(std::memory_order_relaxed) + seconds);
}

void Clock::BeginFrame() {
  double now = RealTime();
  double delta = frameCount_ == 0 ? 0.0 : now - lastFrameReal_;
  lastFrameReal_ = now;
  // After a stall of 2 s at time scale 0.5, the unscaled delta is 1/3 s and the scaled one 1/6 s.
  // The remainder is lost to both totals, as lastFrameReal_ has already moved on.
  unscaledDeltaTime_ = std::min(delta, kMaximumDeltaTime);
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  unscaledTime_ += unscaledDeltaTime_;
  time_ += deltaTime_;
  ++frameCount_;
}

void Stopwatch::Start() {
  if (running_) return;
  running_ = true;
  startedAt_ = clock_->RealTime();
}

void Stopwatch::Stop() {
  if (!running_) return;
  accumulated_ += clock_->RealTime() - startedAt_;
  running_ = false;
}

void Stopwatch::Reset() {
  running_ = false;
  accumulated_ = 0;
}

void Stopwatch::Restart() {
  Reset();
  Start();
}

double Stopwatch::ElapsedSeconds() const {
  double total = accumulated_;
  if (running_) total += clock_->RealTime() - startedAt_;
  return total;
}

int64_t Stopwatch::ElapsedMilliseconds() const {
  // A tiny epsilon keeps 0.051 s from reading as 50 ms through binary rounding.
  return static_cast<int64_t>(std::floor(ElapsedSeconds() * 1000.0 + 1e-6));
}

}  // namespace engine
