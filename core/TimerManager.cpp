/*
 * Runs one-shot timers, repeating timers and a list of per-frame objects, all driven from Update.
 * The adding functions build a record and append it through Add; Tick then adds the stopwatch
 * reading to each record's own clock, and Fire decides whether its callback is due. Init has to
 * come first, because no tick runs without the stopwatch. Outside the test reset, a record leaves
 * the list only through Discard, which also releases its script function.
 */
#include "core/TimerManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "core/Callback.h"
#include "core/Util.h"
#include "engine/Engine.h"

uint32_t TimerManager::timerId = 0;
std::list<TimeInfo> TimerManager::TimerList;
std::vector<std::shared_ptr<IUpdateTimer>> TimerManager::updateList;
bool TimerManager::walking_ = false;
bool TimerManager::released_ = false;
size_t TimerManager::pendingRemovals_ = 0;

namespace {
// The exception in flight as "type: message".
std::string CurrentFailure() {
  try {
    // Rethrows the exception being handled, so this may run only inside a catch block; elsewhere a
    // bare throw ends the program.
    throw;
  } catch (const std::exception& e) {
    return callback_detail::Demangle(typeid(e).name()) + ": " + e.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

void TimerManager::Init() {
  if (!m_stopWatch) m_stopWatch.emplace(engine().clock());
  m_stopWatch->Start();
  released_ = false;
}

void TimerManager::Release() { released_ = true; }

void TimerManager::Update() {
  // The length is read again before each call: entries appended now run this frame.
  for (size_t index = 0; index < updateList.size(); ++index) {
    std::shared_ptr<IUpdateTimer> entry = updateList[index];  // kept alive through its call
    try {
      entry->OnUpdate();
    } catch (...) {
      Util::Write(engine::LogType::Exception, "update timer failed: " + CurrentFailure());
    }
  }
  // The test is strict: with a limit of 50, a reading of 50 waits and 51 ticks. The walking_ check
  // keeps a callback that calls Update from starting a second walk.
  if (!m_stopWatch || walking_ || m_stopWatch->ElapsedMilliseconds() <= tickLimit) return;
  Tick();
  // Restarted only after the walk, because Tick keeps reading the time since the previous restart.
  m_stopWatch->Restart();
}

void TimerManager::Tick() {
  walking_ = true;
  // Each timer gets the stopwatch as it reads when the timer is reached. Reading the clock
  // costs more than visiting a timer, so the reading is refreshed after every callback (where
  // real time goes) and every few timers, which keeps it within microseconds of a fresh one.
  constexpr unsigned kRefreshEvery = 64;
  int64_t elapsed = m_stopWatch->ElapsedMilliseconds();
  unsigned sinceRead = 0;
  for (auto it = TimerList.begin(); it != TimerList.end();) {
    TimeInfo& info = *it;
    if (!info.removed) {
      if (++sinceRead == kRefreshEvery) {
        elapsed = m_stopWatch->ElapsedMilliseconds();
        sinceRead = 0;
      }
      // A timer added by a callback gets this reading too: with a delay of 0 and a reading of 60,
      // it fires in the same walk.
      info.curMilliSeconds += elapsed;
      if (info.curMilliSeconds > info.MilliSeconds && Fire(info)) {
        elapsed = m_stopWatch->ElapsedMilliseconds();
        sinceRead = 0;
      }
    }
    // Taken after the callbacks: a timer they appended is visited in this walk.
    auto next = std::next(it);
    // Erased only after Fire has returned, so a callback that removes its own timer is not
    // destroyed while it runs.
    if (info.removed) Discard(it);
    it = next;
  }
  walking_ = false;
  // Timers that callbacks removed behind the walk.
  for (auto it = TimerList.begin(); pendingRemovals_ > 0 && it != TimerList.end();) {
    auto next = std::next(it);
    if (it->removed) Discard(it);
    it = next;
  }
}

// A repeating timer with delay 100 and period 200 first fires once its clock passes 100, then once
// it passes 300. The nominal time moves by whole periods, not to the current clock, so late ticks
// do not add up to drift. One call fires at most once; a clock far ahead catches up over the
// following ticks.
bool TimerManager::Fire(TimeInfo& info) {
  if (!info.isPreTimer) {
    Invoke(info, true);
    // The callback may have removed its own timer already; marking it twice would count one record
    // twice.
    if (!info.removed) MarkRemoved(info);
  } else if (!info.isPreExecut) {
    // State first: a failing callback leaves the timer advanced as if it had fired.
    info.isPreExecut = true;
    info.preMilliSeconds = info.MilliSeconds;
    Invoke(info, false);
  } else if (info.curMilliSeconds - info.preMilliSeconds > info.MilliSecondsPre) {
    info.preMilliSeconds += info.MilliSecondsPre;
    Invoke(info, false);
  } else {
    return false;
  }
  return true;
}

// Exceptions are logged and stop here, so the walk goes on; an empty timerCallBack is caught too,
// as std::bad_function_call. A script function that is missing or no longer alive is skipped, yet
// the timer still counts as fired.
void TimerManager::Invoke(TimeInfo& info, bool argumentAlways) {
  try {
    if (!info.isLuaTimer) {
      info.timerCallBack(info.obj);
    } else if (info.luafc && info.luafc->IsAlive()) {
      if (argumentAlways || !info.obj.IsNil())
        info.luafc->Call(info.obj);
      else
        info.luafc->Call();
    }
  } catch (...) {
    Util::Write(engine::LogType::Exception,
                fmt::format("timer {} failed: {}", info.timerId, CurrentFailure()));
  }
}

uint32_t TimerManager::NextTimerId() {
  if (++timerId == 0) timerId = 1;  // 0 never names a timer
  return timerId;
}

uint32_t TimerManager::Add(TimeInfo info) {
  if (released_) {
    if (info.luafc) info.luafc->Release();
    return 0;
  }
  info.timerId = NextTimerId();
  // Appending to a std::list leaves references and iterators valid, which Tick relies on when a
  // callback adds a timer.
  TimerList.push_back(std::move(info));
  return TimerList.back().timerId;
}

uint32_t TimerManager::AddTimer(int32_t MilliSeconds, std::unique_ptr<IScriptFunction> luafc,
                                engine::Variant obj) {
  TimeInfo info;
  info.MilliSeconds = MilliSeconds;
  info.obj = std::move(obj);
  info.isLuaTimer = true;
  info.luafc = std::move(luafc);
  return Add(std::move(info));
}

uint32_t TimerManager::AddTimerPre(int32_t MilliSeconds, int32_t preTimer,
                                   std::unique_ptr<IScriptFunction> luafc, engine::Variant obj) {
  TimeInfo info;
  info.MilliSeconds = MilliSeconds;
  info.MilliSecondsPre = preTimer;
  info.isPreTimer = true;
  info.obj = std::move(obj);
  info.isLuaTimer = true;
  info.luafc = std::move(luafc);
  return Add(std::move(info));
}

uint32_t TimerManager::AddTimer2(int32_t MilliSeconds, TimeInfo::TimerCallBack func,
                                 engine::Variant obj) {
  TimeInfo info;
  info.MilliSeconds = MilliSeconds;
  info.obj = std::move(obj);
  info.timerCallBack = std::move(func);
  return Add(std::move(info));
}

uint32_t TimerManager::AddTimerPre2(int32_t MilliSeconds, int32_t preTimer,
                                    TimeInfo::TimerCallBack func, engine::Variant obj) {
  TimeInfo info;
  info.MilliSeconds = MilliSeconds;
  info.MilliSecondsPre = preTimer;
  info.isPreTimer = true;
  info.obj = std::move(obj);
  info.timerCallBack = std::move(func);
  return Add(std::move(info));
}

void TimerManager::RemoveTimer(uint32_t id) {
  if (id == 0) return;
  auto it = std::find_if(TimerList.begin(), TimerList.end(),
                         [id](const TimeInfo& t) { return t.timerId == id && !t.removed; });
  if (it == TimerList.end()) return;
  if (walking_)
    MarkRemoved(*it);  // a callback may be running it; the walk erases it
  else
    Discard(it);
}

void TimerManager::MarkRemoved(TimeInfo& info) {
  info.removed = true;
  ++pendingRemovals_;
}

// Only a marked record was counted, so only that lowers the counter. The script function is
// released before erase destroys it.
void TimerManager::Discard(std::list<TimeInfo>::iterator it) {
  if (it->removed) --pendingRemovals_;
  if (it->luafc) it->luafc->Release();
  TimerList.erase(it);
}

void TimerManager::AddUpdateTimer(std::shared_ptr<IUpdateTimer> theTimer) {
  if (theTimer) updateList.push_back(std::move(theTimer));
}

void TimerManager::RemoveUpdateTimer(const std::shared_ptr<IUpdateTimer>& theTimer) {
  auto it = std::find(updateList.begin(), updateList.end(), theTimer);
  if (it != updateList.end()) updateList.erase(it);
}

// 3725 gives "01:02:05" and 360000 gives "100:00:00", as the padding only sets a minimum width.
std::string TimerManager::getTimeFmt(uint32_t second) {
  return fmt::format("{:02}:{:02}:{:02}", second / 3600, second % 3600 / 60, second % 60);
}

std::string TimerManager::getTimeFm(uint32_t second) {
  return fmt::format("{}:{:02}", second % 3600 / 60, second % 60);
}

size_t TimerManager::TimerCount() { return TimerList.size() - pendingRemovals_; }

// With 4294967295 the counter wraps, and the next timer gets number 1.
void TimerManager::ResetForTests(uint32_t lastTimerId) {
  for (TimeInfo& info : TimerList)
    if (info.luafc) info.luafc->Release();
  TimerList.clear();
  updateList.clear();
  timerId = lastTimerId;
  walking_ = false;
  released_ = false;
  pendingRemovals_ = 0;
}
