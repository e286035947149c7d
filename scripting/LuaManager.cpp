/*
 * Opens, serves and closes the script state, and keeps it from being closed under a running
 * script. OnOpen, Open and Close go through Request, which acts at once or, while `depth_` shows a
 * script running, leaves the request for the outermost ScriptScope to perform as it ends. Opening
 * builds the state and registers everything scripts can reach; InitStart then adds search folders
 * and the looper. The calls into scripts check the state first and then enter a ScriptScope, so
 * the state outlives each of them.
 */
#include "scripting/LuaManager.h"

#include <lua.hpp>

#include <chrono>
#include <utility>

#include <fmt/format.h>

#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "scripting/NativeModules.h"
#include "scripting/ScriptRoutines.h"

namespace Norvane {

LuaManager::LuaManager() = default;
LuaManager::~LuaManager() = default;

// ScriptScope's destructor calls this, perhaps while another exception unwinds, so a failure is
// logged here; one that escaped would end the program.
void LuaManager::RunPending() noexcept {
  // Emptied before the work starts: a scope that ends during Perform would otherwise find the same
  // request and run it again.
  Pending pending = std::exchange(pending_, Pending::None);
  try {
    Perform(pending);
  } catch (const std::exception& e) {
    Util::Write(engine::LogType::Exception,
                std::string("reopening the scripts failed: ") + e.what());
  }
}

void LuaManager::Perform(Pending pending) {
  switch (pending) {
    case Pending::Close:
      CloseNow();
      break;
    case Pending::OnOpen:
      OpenNow();
      break;
    case Pending::Open:
      OpenNow();
      InitStart();
      break;
    case Pending::None:
      break;
  }
}

void LuaManager::Release() {
  Manager::Release();
  Close();
}

void LuaManager::Request(Pending pending) {
  if (closing_) return;
  // Asked from a script: the whole request waits, so an opening starts the new state.
  if (depth_ > 0) {
    // There is one slot and the latest request wins. Close followed by Open leaves only Open,
    // which is enough because OpenNow closes the present state itself.
    pending_ = pending;
    return;
  }
  Perform(pending);
}

void LuaManager::OnOpen() { Request(Pending::OnOpen); }

void LuaManager::OpenNow() {
  if (lua) CloseNow();  // one script world at a time
  loader = std::make_shared<LuaLoader>();
  // The binding layer's warnings (a missing function, a value type scripts cannot see)
  // follow the warning gate; errors always reach the log.
  lua = std::make_unique<binding::State>([](engine::LogType type, const std::string& message) {
    if (type == engine::LogType::Warning && !Util::isWarningOpen) return;
    Util::Write(type, message);
  });
  lua_State* L = lua->L();
  OpenNativeModules(L);
  // Clears whatever the module openers may have left, so the exports start on an empty stack.
  lua_settop(L, 0);
  auto started = std::chrono::steady_clock::now();
  for (Export e : exports_) e(*lua);
  if (Util::isLogOpen) {
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    Util::Log(fmt::format("script classes registered in {:.1f} ms", ms.count()));
  }
  ScriptRoutines::Register(*lua, *this);
  InstallPrint();
  lua->SetLoader(loader);
}

void LuaManager::InitStart() {
  if (closing_ || !lua || !lua->IsOpen()) return;
  if (AppConst::IsUseEditorRes) {
    loader->AddSearchPath(AppConst::FrameworkRoot() + "/Lua");
    loader->AddSearchPath(AppConst::FrameworkRoot() + "/Quenlet/Lua");
    loader->AddSearchPath(engine().device().dataPath + "/Lua");
    loader->AddSearchPath(engine().device().dataPath + "/UIResource");
  } else {
    loader->AddSearchPath(Util::DataPath());
    // Joined without a separator, so `DataPath()` must end with a slash, unlike the roots in the
    // branch above.
    loader->AddSearchPath(Util::DataPath() + "Common/Lua/lua/");
  }
  loader->SetByteCodeAllowed(AppConst::LuaByteMode);
  // A second call on the same state keeps the looper it has; two of them would run each beat twice
  // a frame.
  if (!loop) {
    LuaLooper& looper = gameObject().AddComponent<LuaLooper>();
    looper.Attach(*this);
    loop = engine::Ref<LuaLooper>(looper);
  }
}

void LuaManager::Open() { Request(Pending::Open); }

void LuaManager::DoFile(const std::string& filename) {
  if (!lua) return;
  ScriptScope scope(*this);
  lua->DoFile(filename);
}

void LuaManager::Require(const std::string& filename) {
  if (!lua) return;
  ScriptScope scope(*this);
  lua->Require(filename);
}

void LuaManager::Close() { Request(Pending::Close); }

void LuaManager::CloseNow() {
  // Finalizers run inside lua_close and may call back; the state stays held until it returns.
  closing_ = true;
  // A guard object, so the flag falls even when something below throws. Left set, it would make
  // Request ignore all later openings and closings.
  struct ClosingEnds {
    bool& closing;
    ~ClosingEnds() { closing = false; }
  } closingEnds{closing_};
  if (LuaLooper* looper = loop.get()) {
    // Stop cuts the link to this host at once, whatever the moment at which Destroy takes effect.
    // When the whole object is being destroyed, the looper goes with it and needs no Destroy of
    // its own.
    looper->Stop();
    if (!gameObject().isBeingDestroyed()) scene().Destroy(*looper);
  }
  loop.reset();
  StopAllRoutines();  // the routines scripts started die with their state
  if (lua) {
    lua->Close();
    lua.reset();
    loader.reset();
  }
}

engine::Variant LuaManager::Call(const std::string& funcName,
                                 std::span<const engine::Variant> args) {
  // Without an open state the answer is nil, just as when the function returns nil;
  // LuaBehaviour::Bind reports either as a failed class.
  if (!lua || !lua->IsOpen()) return {};
  ScriptScope scope(*this);
  return lua->CallFunction(funcName, args);
}

void LuaManager::CallNoResult(const std::string& funcName, std::span<const engine::Variant> args) {
  if (!lua || !lua->IsOpen()) return;
  ScriptScope scope(*this);
  lua->CallFunctionNoResult(funcName, args);
}

void LuaManager::CallFunctionNoReture(const std::string& funcName) { CallNoResult(funcName, {}); }

void LuaManager::CallFunctionArgNoReture(const std::string& funcName, const engine::Variant& obj) {
  // The braces form a span of one element over `obj` itself, without a copy, valid for the length
  // of this call.
  CallNoResult(funcName, {&obj, 1});
}

void LuaManager::CallFunctionArg2NoReture(const std::string& funcName, const engine::Variant& obj,
                                          const engine::Variant& obj2) {
  engine::Variant args[] = {obj, obj2};
  CallNoResult(funcName, args);
}

void LuaManager::CallFunctionArg3NoReture(const std::string& funcName, const engine::Variant& obj,
                                          const engine::Variant& obj2,
                                          const engine::Variant& obj3) {
  engine::Variant args[] = {obj, obj2, obj3};
  CallNoResult(funcName, args);
}

engine::Variant LuaManager::CallFunctionAndReture(const std::string& funcName) {
  return Call(funcName, {});
}

engine::Variant LuaManager::CallFunctionArgAndReture(const std::string& funcName,
                                                     const engine::Variant& obj) {
  engine::Variant args[] = {obj};
  return Call(funcName, args);
}

// Even a look-up may run finalizers (an allocation steps the collector), so every entry
// that touches the state is a script scope.
engine::Variant LuaManager::GetObject(const std::string& name) {
  if (!lua || !lua->IsOpen()) return {};
  ScriptScope scope(*this);
  return lua->GetObject(name);
}

void LuaManager::LuaGC() {
  if (!lua || !lua->IsOpen()) return;
  // A full collection runs finalizers, and one of them may ask for a Close; the scope holds that
  // back until lua_gc has returned.
  ScriptScope scope(*this);
  lua_gc(lua->L(), LUA_GCCOLLECT, 0);
}

void LuaManager::CallBeat(const char* name, std::span<const engine::Variant> args) {
  if (!lua || !lua->IsOpen()) return;
  ScriptScope scope(*this);
  // A Close asked for by the beat itself waits for the scope, so the state in which `beat` was
  // found lasts through the call.
  if (binding::LuaFunction* beat = lua->FindFunction(name, false)) beat->CallWith(args);
}

namespace {
// print: the scripts' lines reach the engine log only while the info gate is open.
int GatedPrint(lua_State* L) {
  if (!Util::isLogOpen) return 0;
  int n = lua_gettop(L);
  std::string line;
  // `tostring` stays above the n arguments, so their indices 1 to n hold through the loop. Each
  // round calls a copy of it and pops the string, which leaves the stack as the round found it.
  lua_getglobal(L, "tostring");
  for (int i = 1; i <= n; ++i) {
    lua_pushvalue(L, -1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    if (i > 1) line += '\t';
    // A null pointer means that `tostring` gave something other than a string or number; the value
    // is left out but its tab stays. print("a", 1) makes "a", a tab and "1".
    if (s != nullptr) line.append(s, len);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  Util::Log(line);
  return 0;
}
}  // namespace

void LuaManager::InstallPrint() {
  lua_State* L = lua->L();
  lua_pushcfunction(L, GatedPrint);
  lua_setglobal(L, "print");
}

}  // namespace Norvane
