/*
 * Keeps suspended coroutines by id and resumes them by frame phase. The entry holds what a routine
 * waits for, while the three waiter lists hold ids only, so an id may outlast its entry and is
 * dropped when its list is next run.
 */
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {

class Clock;
class Component;
class Log;

// Owns every running routine and resumes each at its point of the frame.
class RoutineScheduler {
 public:
  RoutineScheduler(const Clock& clock, Log& log);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle routine);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle routine) const;
  size_t runningCount() const { return entries_.size(); }

  // Frame phases.
  void ResumeFixedStep();
  void ResumeFrame();
  void ResumeEndOfFrame();

  enum class WaitKind { NextFrame, EndOfFrame, FixedStep, GameTime, RealTime, Operation, Routine };
  // Called while the routine suspends; it overwrites the previous wait, so a routine has one wait
  // at a time.
  void Wait(RoutineId id, WaitKind kind, double seconds = 0,
            std::shared_ptr<AsyncOperation> operation = nullptr, RoutineId awaited = 0);

 private:
  struct Entry {
    Routine::Handle handle;
    const Component* owner = nullptr;
    WaitKind kind = WaitKind::NextFrame;
    // Clock time to reach, on the game or the real clock depending on kind.
    double until = 0;
    std::shared_ptr<AsyncOperation> operation;
    RoutineId awaited = 0;
    bool running = false;
    bool stopRequested = false;
  };

  void Resume(RoutineId id);
  void Finish(RoutineId id);
  bool Ready(const Entry& entry) const;
  void RunPass(std::vector<RoutineId>& waiters);
  std::vector<RoutineId>& WaitersFor(WaitKind kind);

  const Clock& clock_;
  Log& log_;
  // Starts at 1, as id 0 marks an empty RoutineHandle.
  RoutineId nextId_ = 1;
  std::unordered_map<RoutineId, Entry> entries_;
  // Also holds timed, operation and routine waits, which are checked on each frame pass.
  std::vector<RoutineId> frameWaiters_;
  std::vector<RoutineId> endOfFrameWaiters_;
  std::vector<RoutineId> fixedWaiters_;
};

}  // namespace engine
