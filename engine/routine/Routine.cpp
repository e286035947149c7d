/*
 * Owns coroutine frames until a scheduler takes them, and turns a co_await on the engine's
 * awaitables into a wait on that scheduler. Each await_suspend passes its kind and values to
 * Register, which finds the scheduler through the coroutine's promise.
 */
#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  // The handle is null after Release() or a move, so a frame is destroyed by one owner only.
  if (handle_) handle_.destroy();
}

namespace {
using Kind = RoutineScheduler::WaitKind;
void Register(Routine::Handle h, Kind kind, double seconds = 0,
              std::shared_ptr<AsyncOperation> op = nullptr, RoutineId awaited = 0) {
  // Start sets scheduler and id before the first resume, so they are valid here.
  auto& p = h.promise();
  p.scheduler->Wait(p.id, kind, seconds, std::move(op), awaited);
}
}  // namespace

void RoutineHandle::await_suspend(Routine::Handle h) const {
  Register(h, Kind::Routine, 0, nullptr, id);
}
void NextFrame::await_suspend(Routine::Handle h) const { Register(h, Kind::NextFrame); }
void EndOfFrame::await_suspend(Routine::Handle h) const { Register(h, Kind::EndOfFrame); }
void NextFixedStep::await_suspend(Routine::Handle h) const { Register(h, Kind::FixedStep); }
void WaitSeconds::await_suspend(Routine::Handle h) const { Register(h, Kind::GameTime, seconds); }
void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  Register(h, Kind::RealTime, seconds);
}
void WaitOperation::await_suspend(Routine::Handle h) const {
  Register(h, Kind::Operation, 0, operation);
}

}  // namespace engine
