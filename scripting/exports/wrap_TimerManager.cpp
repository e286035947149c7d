/*
 * Lets scripts schedule and remove timers through TimerManager's static calls. AddTimer and
 * AddTimerPre wrap a script function in an owned IScriptFunction, while AddTimer2 and AddTimerPre2
 * pass a native callback, given as a callback object or as a plain function. Each of the four also
 * has a form with one more argument, a Variant handed on last.
 */
#include "core/TimerManager.h"
#include "scripting/Exports.h"
#include "scripting/LuaScriptFunction.h"
#include "scripting/binding/Binding.h"

using engine::Variant;
using Norvane::LuaScriptFunction;

namespace {

// TimeInfo.TimerCallBack.New(fn): a native timer callback made from a script function.
struct TimerCallBackObject {
  // Held by value: CallOf returns a copy, so one callback object can serve several timers and need
  // not outlive the call that adds them.
  TimeInfo::TimerCallBack call;
};

// The result is never null, since a wrapper is made for whatever function comes in; its ownership
// passes to the timer call.
std::unique_ptr<IScriptFunction> Hold(binding::LuaFunction f) {
  return std::make_unique<LuaScriptFunction>(std::move(f));
}

// A nil callback object is no callback, as a nil function is.
TimeInfo::TimerCallBack CallOf(const std::shared_ptr<TimerCallBackObject>& cb) {
  return cb ? cb->call : TimeInfo::TimerCallBack();
}

}  // namespace

void RegisterTimerManager(binding::State& state) {
  // New receives the native callback type, so the script function has already been converted when
  // the lambda runs.
  binding::Class<TimerCallBackObject>(state, "TimeInfo", "TimerCallBack")
      .New([](TimeInfo::TimerCallBack f) { return std::make_shared<TimerCallBackObject>(f); });

  binding::Class<TimerManager>(state, "", "TimerManager")
      .Base<Manager>()
      .Static(
          "AddTimer",
          [](int32_t ms, binding::LuaFunction f) {
            return TimerManager::AddTimer(ms, Hold(std::move(f)));
          },
          [](int32_t ms, binding::LuaFunction f, const Variant& o) {
            return TimerManager::AddTimer(ms, Hold(std::move(f)), o);
          })
      .Static(
          "AddTimerPre",
          [](int32_t ms, int32_t pre, binding::LuaFunction f) {
            return TimerManager::AddTimerPre(ms, pre, Hold(std::move(f)));
          },
          [](int32_t ms, int32_t pre, binding::LuaFunction f, const Variant& o) {
            return TimerManager::AddTimerPre(ms, pre, Hold(std::move(f)), o);
          })
      .Static(
          "AddTimer2",
          [](int32_t ms, std::shared_ptr<TimerCallBackObject> cb) {
            // The number and types of the arguments choose the form: AddTimer2(500, object) comes
            // here and unwraps the object, while AddTimer2(500, fn) takes the form with the
            // converted function.
            return TimerManager::AddTimer2(ms, CallOf(cb));
          },
          [](int32_t ms, std::shared_ptr<TimerCallBackObject> cb, const Variant& o) {
            return TimerManager::AddTimer2(ms, CallOf(cb), o);
          },
          [](int32_t ms, TimeInfo::TimerCallBack f) { return TimerManager::AddTimer2(ms, f); },
          [](int32_t ms, TimeInfo::TimerCallBack f, const Variant& o) {
            return TimerManager::AddTimer2(ms, f, o);
          })
      .Static(
          "AddTimerPre2",
          [](int32_t ms, int32_t pre, std::shared_ptr<TimerCallBackObject> cb) {
            // The extra pre sits between the time and the callback, so AddTimerPre2(500, 100, fn,
            // o) reaches the last of these four forms.
            return TimerManager::AddTimerPre2(ms, pre, CallOf(cb));
          },
          [](int32_t ms, int32_t pre, std::shared_ptr<TimerCallBackObject> cb, const Variant& o) {
            return TimerManager::AddTimerPre2(ms, pre, CallOf(cb), o);
          },
          [](int32_t ms, int32_t pre, TimeInfo::TimerCallBack f) {
            return TimerManager::AddTimerPre2(ms, pre, f);
          },
          [](int32_t ms, int32_t pre, TimeInfo::TimerCallBack f, const Variant& o) {
            return TimerManager::AddTimerPre2(ms, pre, f, o);
          })
      .Static("RemoveTimer", &TimerManager::RemoveTimer)
      .Static("getTimeFmt", &TimerManager::getTimeFmt)
      .Static("getTimeFm", &TimerManager::getTimeFm);
}
