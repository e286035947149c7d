/*
 * Runs coroutines from their first step to their end. Start stores the routine under a new id and
 * resumes it at once; a co_await inside it calls back into Wait, which files the id in one of
 * three lists, and the frame phase for that list resumes the ids that are ready. An ended or
 * stopped routine leaves entries_, and that absence is what IsRunning, routine waits and stale ids
 * in the lists are judged by.
 */
#include "engine/routine/RoutineScheduler.h"

#include <exception>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace engine {

RoutineScheduler::RoutineScheduler(const Clock& clock, Log& log) : clock_(clock), log_(log) {}

RoutineScheduler::~RoutineScheduler() {
  for (auto& [id, entry] : entries_) entry.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  RoutineId id = nextId_++;
  // Set before Resume, because the first step may already co_await and Wait needs both.
  handle.promise().scheduler = this;
  handle.promise().id = id;
  Entry entry;
  entry.handle = handle;
  entry.owner = &owner;
  entries_.emplace(id, std::move(entry));
  Resume(id);
  return RoutineHandle{id};
}

void RoutineScheduler::Stop(RoutineHandle routine) {
  auto it = entries_.find(routine.id);
  if (it == entries_.end()) return;
  if (it->second.running) {
    it->second.stopRequested = true;  // destroyed once it suspends
    return;
  }
  it->second.handle.destroy();
  entries_.erase(it);
}

void RoutineScheduler::StopAll(const Component& owner) {
  // Stop erases from entries_, so the ids are gathered before the loop that stops them.
  std::vector<RoutineId> ids;
  for (auto& [id, entry] : entries_)
    if (entry.owner == &owner) ids.push_back(id);
  for (RoutineId id : ids) Stop(RoutineHandle{id});
}

bool RoutineScheduler::IsRunning(RoutineHandle routine) const {
  return entries_.contains(routine.id);
}

void RoutineScheduler::Wait(RoutineId id, WaitKind kind, double seconds,
                            std::shared_ptr<AsyncOperation> operation, RoutineId awaited) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& entry = it->second;
  entry.kind = kind;
  entry.operation = std::move(operation);
  entry.awaited = awaited;
  // At game time 10, a wait of 2 seconds gives 12; the first frame pass at 12 or later resumes it.
  if (kind == WaitKind::GameTime) entry.until = clock_.time() + seconds;
  if (kind == WaitKind::RealTime) entry.until = clock_.RealTime() + seconds;
  WaitersFor(kind).push_back(id);
}

std::vector<RoutineId>& RoutineScheduler::WaitersFor(WaitKind kind) {
  switch (kind) {
    case WaitKind::EndOfFrame:
      return endOfFrameWaiters_;
    case WaitKind::FixedStep:
      return fixedWaiters_;
    default:
      return frameWaiters_;
  }
}

bool RoutineScheduler::Ready(const Entry& entry) const {
  switch (entry.kind) {
    case WaitKind::GameTime:
      return clock_.time() >= entry.until;
    case WaitKind::RealTime:
      return clock_.RealTime() >= entry.until;
    case WaitKind::Operation:
      return !entry.operation || entry.operation->IsDone();
    case WaitKind::Routine:
      // Ids only count up, so a missing entry means the awaited routine has ended.
      return !entries_.contains(entry.awaited);
    default:
      return true;
  }
}

void RoutineScheduler::RunPass(std::vector<RoutineId>& waiters) {
  // Waits registered during this pass belong to the next one.
  std::vector<RoutineId> pass;
  pass.swap(waiters);
  std::vector<RoutineId> kept;
  for (RoutineId id : pass) {
    auto it = entries_.find(id);
    if (it == entries_.end()) continue;
    if (Ready(it->second)) {
      Resume(id);
    } else {
      kept.push_back(id);
    }
  }
  // With 1, 2 and 3 waiting, if 1 waits again on this list, 2 is not ready and 3 ends, the list
  // becomes 2, 1.
  kept.insert(kept.end(), waiters.begin(), waiters.end());
  waiters.swap(kept);
}

void RoutineScheduler::ResumeFixedStep() { RunPass(fixedWaiters_); }
void RoutineScheduler::ResumeFrame() { RunPass(frameWaiters_); }
void RoutineScheduler::ResumeEndOfFrame() { RunPass(endOfFrameWaiters_); }

void RoutineScheduler::Resume(RoutineId id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Routine::Handle handle = it->second.handle;
  it->second.running = true;
  handle.resume();
  // The routine may have started others, and an insertion can rehash the map and invalidate the
  // iterator.
  it = entries_.find(id);
  if (it == entries_.end()) return;
  it->second.running = false;
  if (handle.done() || it->second.stopRequested) Finish(id);
}

void RoutineScheduler::Finish(RoutineId id) {
  auto it = entries_.find(id);
  Routine::Handle handle = it->second.handle;
  // The promise dies with the frame, so the exception is taken out first.
  std::exception_ptr failure = handle.promise().failure;
  entries_.erase(it);
  handle.destroy();
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    log_.Write(LogType::Exception, std::string("routine failed: ") + e.what());
  } catch (...) {
    log_.Write(LogType::Exception, "routine failed: unknown exception");
  }
}

}  // namespace engine
