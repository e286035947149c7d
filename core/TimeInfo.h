#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/IScriptFunction.h"
#include "engine/core/Variant.h"

// The record of one timer. Times are in milliseconds on the timer's own clock, the sum
// of the tick readings it has seen.
struct TimeInfo {
  using TimerCallBack = std::function<void(const engine::Variant&)>;

  uint32_t timerId = 0;
  int32_t MilliSecondsPre = 0;  // period of a repeating timer
  engine::Variant obj;          // handed to the callback; nil when added without one
  bool isPreTimer = false;
  bool isPreExecut = false;  // a repeating timer has fired once
  bool isLuaTimer = false;
  int64_t curMilliSeconds = 0;
  int64_t preMilliSeconds = 0;  // nominal time of the last firing
  int32_t MilliSeconds = 0;     // delay of the first firing
  TimerCallBack timerCallBack;
  std::unique_ptr<IScriptFunction> luafc;

  // Removed while the timer list is walked; erased (and released) by the walk.
  bool removed = false;
};
