#pragma once

#include <chrono>
#include <memory>

#include "engine/http/HttpService.h"

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/physics/ContactEvents.h"
#include "engine/render/QualitySettings.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImmediateGui.h"

namespace engine {

// The headless engine: owns the scene, the clock, the log and the device facts,
// and runs one frame per Step in a fixed order:
//   1 main-thread queue, then HTTP events, 2 input snapshot, 3 fixed steps (FixedUpdate, then the
//   contacts injected since the last step, then routines waiting for the step), 4 Start of new
//   components, 5 Update, 6 routines (next frame, seconds, operations), 7 LateUpdate, 8 routines
//   waiting for the end of the frame, 9 deferred destruction.
class Engine {
 public:
  explicit Engine(Clock::Mode clockMode = Clock::Mode::Real);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Log& log() { return log_; }
  Clock& clock() { return clock_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  // What the HTTP service hands over. Apart from the main-thread queue so that the wait
  // between frames can serve it alone: other tasks there re-post themselves every frame.
  MainThreadQueue& httpEvents() { return httpEvents_; }
  Device& device() { return device_; }
  Input& input() { return input_; }
  ComponentRegistry& components() { return components_; }
  RoutineScheduler& routines() { return routines_; }
  QualitySettings& quality() { return quality_; }
  ContactEvents& contacts() { return contacts_; }
  Scene& scene() { return *scene_; }
  // The immediate-mode interface; the screen runs its passes.
  ui::ImmediateGui& gui() { return gui_; }
  // Web requests; the worker thread starts with the first use.
  http::HttpService& http();
  // The options the HTTP service starts with (tests: a manual clock). Takes effect at the
  // next start of the service: call it before the first use of http().
  void SetHttpOptions(http::HttpServiceOptions options) { httpOptions_ = std::move(options); }

  void Step();
  // The paced frame loop's wait for its next frame: sleeps until `deadline`, running HTTP
  // events as they arrive, so a chain of requests (each answer starting the next) is not
  // held to one step a frame. Stops running them once the deadline has passed; what is
  // left waits for the next frame's drain. Returns how many ran.
  size_t WaitForNextFrame(std::chrono::steady_clock::time_point deadline);

  // Quitting is recorded; the frame loop of the program ends the run.
  void Quit(int exitCode = 0);
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  // Destroys every object now, running their destruction hooks (end of the run).
  void Shutdown();

  static constexpr int kMaxFixedStepsPerFrame = 8;

 private:
  Log log_;
  Clock clock_;
  MainThreadQueue mainThread_;
  MainThreadQueue httpEvents_;  // before http_, which posts into it until it is gone
  Device device_;
  Input input_;
  ComponentRegistry components_;
  RoutineScheduler routines_;
  QualitySettings quality_;
  ContactEvents contacts_;
  ui::ImmediateGui gui_{log_};
  http::HttpServiceOptions httpOptions_;
  std::unique_ptr<http::HttpService> http_;
  std::unique_ptr<Scene> scene_;  // last, so it goes first
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  int exitCode_ = 0;
};

}  // namespace engine
