#include "engine/Engine.h"

namespace engine {

Engine::Engine(Clock::Mode clockMode)
    : clock_(clockMode),
      routines_(clock_, log_),
      contacts_(log_),
      scene_(std::make_unique<Scene>(*this)) {}

Engine::~Engine() { Shutdown(); }

void Engine::Shutdown() {
  if (scene_) scene_->DestroyAllNow();
}

http::HttpService& Engine::http() {
  if (!http_)
    http_ = std::make_unique<http::HttpService>(httpEvents_, http::HttpSettings{}, httpOptions_);
  return *http_;
}

void Engine::Step() {
  // Everything of a frame runs code of components: completions, hooks, routines.
  Scene::DispatchScope frame(*scene_);
  clock_.BeginFrame();
  mainThread_.Drain();
  httpEvents_.Drain();
  input_.TakeSnapshot();

  fixedAccumulator_ += clock_.deltaTime();
  int steps = 0;
  while (fixedAccumulator_ >= clock_.fixedDeltaTime() && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= clock_.fixedDeltaTime();
    scene_->RunFixedUpdate();
    contacts_.Deliver();
    routines_.ResumeFixedStep();
    ++steps;
  }
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;

  scene_->RunStarts();
  scene_->RunUpdate();
  routines_.ResumeFrame();
  scene_->RunLateUpdate();
  routines_.ResumeEndOfFrame();
  scene_->FlushDestroyed();
}

size_t Engine::WaitForNextFrame(std::chrono::steady_clock::time_point deadline) {
  // Handlers run component code as a frame would: destructions they ask for wait for the
  // end of the next frame.
  Scene::DispatchScope dispatch(*scene_);
  return httpEvents_.RunUntil(deadline);
}

void Engine::Quit(int exitCode) {
  if (quitRequested_) return;
  quitRequested_ = true;
  exitCode_ = exitCode;
}

}  // namespace engine
