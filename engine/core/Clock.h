#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace engine {

// All engine time: real time since start-up, and the frame times derived from it
// (scaled game time and unscaled time). A manual clock only moves when told to,
// so tests and `--fast` runs step time by hand. The real-time readings (RealTime,
// WallMilliseconds) may be taken on any thread; everything else is main-thread.
class Clock {
 public:
  enum class Mode { Real, Manual };

  explicit Clock(Mode mode = Mode::Real);

  Mode mode() const { return mode_; }
  // Seconds since start-up; keeps running while the game is paused and is not scaled.
  double RealTime() const;
  // Manual clocks only.
  void Advance(double seconds);
  // Local wall-clock time in milliseconds since 1970-01-01 00:00: the local time at
  // start-up (whole milliseconds) plus RealTime. It follows a manual clock, and does not
  // jump when the device clock is set, so differences of two readings are true durations.
  double WallMilliseconds() const { return wallAtStartMs_ + RealTime() * 1000.0; }

  // Called by the engine once per frame.
  void BeginFrame();

  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double deltaTime() const { return deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  uint64_t frameCount() const { return frameCount_; }

  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

 private:
  Mode mode_;
  std::chrono::steady_clock::time_point start_;
  double wallAtStartMs_;
  std::atomic<double> manualNow_ = 0;
  double lastFrameReal_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  double fixedDeltaTime_ = 0.02;
  uint64_t frameCount_ = 0;
};

// Measures real time on a clock, like a stopwatch: it accumulates while running.
class Stopwatch {
 public:
  explicit Stopwatch(const Clock& clock) : clock_(&clock) {}

  void Start();
  void Stop();
  void Reset();
  void Restart();
  bool IsRunning() const { return running_; }
  double ElapsedSeconds() const;
  // Whole milliseconds, truncated.
  int64_t ElapsedMilliseconds() const;

 private:
  const Clock* clock_;
  bool running_ = false;
  double startedAt_ = 0;
  double accumulated_ = 0;
};

}  // namespace engine
