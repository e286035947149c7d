#include "core/TimerManager.h"
#include "scripting/Exports.h"
#include "scripting/LuaScriptFunction.h"
#include "scripting/binding/Binding.h"

using engine::Variant;
using Norvane::LuaScriptFunction;

namespace {

// TimeInfo.TimerCallBack.New(fn): a native timer callback made from a script function.
struct TimerCallBackObject {
  TimeInfo::TimerCallBack call;
};

std::unique_ptr<IScriptFunction> Hold(binding::LuaFunction f) {
  return std::make_unique<LuaScriptFunction>(std::move(f));
}

}  // namespace

void RegisterTimerManager(binding::State& state) {
  binding::Class<TimerCallBackObject>(state, "TimeInfo", "TimerCallBack")
      .New([](TimeInfo::TimerCallBack f) { return std::make_shared<TimerCallBackObject>(f); });

  binding::Class<TimerManager>(state, "", "TimerManager")
      .Base<Manager>()
      .Static(
          "AddTimer",
          [](int ms, binding::LuaFunction f) {
            return TimerManager::AddTimer(ms, Hold(std::move(f)));
          },
          [](int ms, binding::LuaFunction f, const Variant& o) {
            return TimerManager::AddTimer(ms, Hold(std::move(f)), o);
          })
      .Static(
          "AddTimerPre",
          [](int ms, int pre, binding::LuaFunction f) {
            return TimerManager::AddTimerPre(ms, pre, Hold(std::move(f)));
          },
          [](int ms, int pre, binding::LuaFunction f, const Variant& o) {
            return TimerManager::AddTimerPre(ms, pre, Hold(std::move(f)), o);
          })
      .Static(
          "AddTimer2",
          [](int ms, std::shared_ptr<TimerCallBackObject> cb) {
            return TimerManager::AddTimer2(ms, cb->call);
          },
          [](int ms, std::shared_ptr<TimerCallBackObject> cb, const Variant& o) {
            return TimerManager::AddTimer2(ms, cb->call, o);
          },
          [](int ms, TimeInfo::TimerCallBack f) { return TimerManager::AddTimer2(ms, f); },
          [](int ms, TimeInfo::TimerCallBack f, const Variant& o) {
            return TimerManager::AddTimer2(ms, f, o);
          })
      .Static(
          "AddTimerPre2",
          [](int ms, int pre, std::shared_ptr<TimerCallBackObject> cb) {
            return TimerManager::AddTimerPre2(ms, pre, cb->call);
          },
          [](int ms, int pre, std::shared_ptr<TimerCallBackObject> cb, const Variant& o) {
            return TimerManager::AddTimerPre2(ms, pre, cb->call, o);
          },
          [](int ms, int pre, TimeInfo::TimerCallBack f) {
            return TimerManager::AddTimerPre2(ms, pre, f);
          },
          [](int ms, int pre, TimeInfo::TimerCallBack f, const Variant& o) {
            return TimerManager::AddTimerPre2(ms, pre, f, o);
          })
      .Static("RemoveTimer",
              [](double id) { TimerManager::RemoveTimer(static_cast<uint32_t>(id)); })
      .Static("getTimeFmt",
              [](double s) { return TimerManager::getTimeFmt(static_cast<uint32_t>(s)); })
      .Static("getTimeFm",
              [](double s) { return TimerManager::getTimeFm(static_cast<uint32_t>(s)); });
}
