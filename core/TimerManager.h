#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/IScriptFunction.h"
#include "core/IUpdateTimer.h"
#include "core/Manager.h"
#include "core/TimeInfo.h"
#include "engine/core/Clock.h"

// Timers in milliseconds and the per-frame list. The lists are static so any code can
// add and remove; the one manager instance on the managers' object drives them from its
// per-frame step. Main thread only.
//
// Removing a timer while the list is walked (from a callback) only marks it; the walk
// erases it once no callback is running, so callbacks may remove any timer, their own
// included. A script function is released exactly once: when its one-shot timer has
// fired (or failed) or when its timer is removed.
//
// Once the manager's release has run no tick comes again, so adding answers 0 (no timer)
// and releases the given script function at once, until a manager starts again.
class TimerManager : public Manager {
 public:
  // The tick runs only when more than this many milliseconds passed since the last one.
  int64_t tickLimit = 50;

  void Init() override;
  void Update() override;
  void Release() override;

  // One-shot and repeating timers; the result names the timer for RemoveTimer, 0 when the
  // manager has been released.
  static uint32_t AddTimer(int32_t MilliSeconds, std::unique_ptr<IScriptFunction> luafc,
                           engine::Variant obj = {});
  static uint32_t AddTimerPre(int32_t MilliSeconds, int32_t preTimer,
                              std::unique_ptr<IScriptFunction> luafc, engine::Variant obj = {});
  static uint32_t AddTimer2(int32_t MilliSeconds, TimeInfo::TimerCallBack func,
                            engine::Variant obj = {});
  static uint32_t AddTimerPre2(int32_t MilliSeconds, int32_t preTimer, TimeInfo::TimerCallBack func,
                               engine::Variant obj = {});
  // A number that names no timer (0 included) does nothing.
  static void RemoveTimer(uint32_t timerId);

  // The per-frame list: an object may be added more than once; removal takes the first.
  static void AddUpdateTimer(std::shared_ptr<IUpdateTimer> theTimer);
  static void RemoveUpdateTimer(const std::shared_ptr<IUpdateTimer>& theTimer);

  // "hh:mm:ss" (hours unlimited) and "m:ss" (hours dropped).
  static std::string getTimeFmt(uint32_t second);
  static std::string getTimeFm(uint32_t second);

  // Timers not yet fired or removed.
  static size_t TimerCount();

  // Empty lists again, releasing what they hold; the next number is lastTimerId + 1
  // (tests only).
  static void ResetForTests(uint32_t lastTimerId = 0);

 private:
  static uint32_t Add(TimeInfo info);
  static uint32_t NextTimerId();
  static void MarkRemoved(TimeInfo& info);
  static void Discard(std::list<TimeInfo>::iterator it);
  // Runs the callback when the timer is due; false when it was not.
  static bool Fire(TimeInfo& info);
  static void Invoke(TimeInfo& info, bool argumentAlways);
  void Tick();

  std::optional<engine::Stopwatch> m_stopWatch;

  static uint32_t timerId;
  static std::list<TimeInfo> TimerList;
  static std::vector<std::shared_ptr<IUpdateTimer>> updateList;
  static bool walking_;
  static bool released_;
  static size_t pendingRemovals_;
};
