#include "scripting/ScriptRoutines.h"

#include <lua.hpp>

#include <new>
#include <string>
#include <unordered_map>

#include "core/Util.h"
#include "engine/core/Ref.h"
#include "scripting/LuaManager.h"
#include "scripting/binding/Boundary.h"
#include "scripting/binding/State.h"
#include "scripting/binding/Value.h"

namespace Norvane::ScriptRoutines {

namespace {

constexpr const char* kThreads = "shell.routineThreads";
constexpr const char* kHostMeta = "shell.routineHost";

enum Wait { kFrame = 1, kEndOfFrame, kFixedStep, kSeconds, kRealSeconds };

// The host is held as a liveness-checked reference inside a full userdata.
struct HostCell {
  engine::Ref<LuaManager> host;
};

int HostGc(lua_State* L) {
  static_cast<HostCell*>(lua_touserdata(L, 1))->~HostCell();
  return 0;
}

// The threads of running routines, both ways: [id] = thread and [thread] = id.
void PushThreads(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kThreads);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_REGISTRYINDEX, kThreads);
}

void Forget(lua_State* L, int id) {
  PushThreads(L);
  lua_rawgeti(L, -1, id);
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pushnil(L);
  lua_rawseti(L, -2, id);
  lua_pop(L, 1);
}

bool IsRoutine(lua_State* L) {
  PushThreads(L);
  lua_pushthread(L);
  lua_rawget(L, -2);
  bool routine = !lua_isnil(L, -1);
  lua_pop(L, 2);
  return routine;
}

engine::Routine Step(engine::Ref<LuaManager> self, int id, int firstArgs) {
  int nargs = firstArgs;
  for (bool first = true;; first = false) {
    LuaManager* host = self.get();
    if (host == nullptr || !host->lua || !host->lua->IsOpen()) co_return;
    int kind = 0;
    double value = 0;
    {
      LuaManager::ScriptScope scope(*host);
      lua_State* L = host->lua->L();
      PushThreads(L);
      lua_rawgeti(L, -1, id);
      lua_State* T = lua_tothread(L, -1);
      lua_pop(L, 2);
      if (T == nullptr) co_return;
      // A script may have resumed the thread itself until it finished.
      if (!first && lua_status(T) != LUA_YIELD) {
        Forget(L, id);
        co_return;
      }
      int status = host->lua->Resume(T, nargs);
      nargs = 0;
      if (status == 0) {
        Forget(L, id);
        co_return;
      }
      if (status != LUA_YIELD) {
        lua_xmove(T, L, 1);
        std::string message = binding::ErrorText(L, -1);
        lua_pop(L, 1);
        luaL_traceback(L, T, message.c_str(), 0);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        Forget(L, id);
        Util::Write(engine::LogType::Exception, "script routine failed: " + text);
        co_return;
      }
      kind = static_cast<int>(lua_tointeger(T, 1));
      value = lua_tonumber(T, 2);
      lua_settop(T, 0);
    }
    switch (kind) {
      case kEndOfFrame:
        co_await engine::EndOfFrame{};
        break;
      case kFixedStep:
        co_await engine::NextFixedStep{};
        break;
      case kSeconds:
        co_await engine::WaitSeconds{value};
        break;
      case kRealSeconds:
        co_await engine::WaitRealSeconds{value};
        break;
      default:  // a plain coroutine.yield waits a frame too
        co_await engine::NextFrame{};
        break;
    }
  }
}

int StartRoutine(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  auto* cell = static_cast<HostCell*>(lua_touserdata(L, lua_upvalueindex(1)));
  LuaManager* host = cell ? cell->host.get() : nullptr;
  if (host == nullptr || !host->lua) return luaL_error(L, "StartRoutine: the script host is gone");
  return binding::Protect(L, [host](lua_State* L) {
    // The first step runs inside this call, one level deeper.
    host->lua->CheckNesting();
    int nargs = lua_gettop(L) - 1;
    lua_State* T = lua_newthread(L);
    lua_insert(L, 1);  // thread below the function and its arguments
    lua_xmove(L, T, nargs + 1);
    lua_getfield(L, LUA_REGISTRYINDEX, "shell.routineNext");
    int id = static_cast<int>(lua_tointeger(L, -1)) + 1;
    lua_pop(L, 1);
    lua_pushinteger(L, id);
    lua_setfield(L, LUA_REGISTRYINDEX, "shell.routineNext");
    PushThreads(L);
    lua_pushvalue(L, 1);
    lua_rawseti(L, -2, id);
    lua_pushvalue(L, 1);
    lua_pushinteger(L, id);
    lua_rawset(L, -3);
    lua_pop(L, 2);
    engine::RoutineHandle handle =
        host->StartRoutine(Step(engine::Ref<LuaManager>(*host), id, nargs));
    // The id the scripts see names the engine routine, so StopRoutine reaches it.
    lua_pushnumber(L, static_cast<lua_Number>(handle.id));
    return 1;
  });
}

int StopRoutine(lua_State* L) {
  return binding::Protect(L, [](lua_State* L) {
    // The id is checked like any bound integer: NaN or a negative number is no id.
    auto id = binding::Value<engine::RoutineId>::Check(L, 1);
    auto* cell = static_cast<HostCell*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (LuaManager* host = cell ? cell->host.get() : nullptr) host->StopRoutine({id});
    return 0;
  });
}

constexpr const char* kWaitNames[] = {
    "", "WaitFrame", "WaitEndOfFrame", "WaitFixedStep", "WaitSeconds", "WaitRealSeconds"};

// Yields (kind, value) to the routine's step; only a routine's own thread may wait, since
// a yield anywhere else would reach a resumer that is not the engine.
template <Wait W>
int WaitFor(lua_State* L) {
  double value = (W == kSeconds || W == kRealSeconds) ? luaL_checknumber(L, 1) : 0;
  if (!IsRoutine(L)) return luaL_error(L, "%s is only allowed inside a routine", kWaitNames[W]);
  lua_pushinteger(L, W);
  lua_pushnumber(L, value);
  return lua_yield(L, 2);
}

}  // namespace

void Register(binding::State& state, LuaManager& host) {
  lua_State* L = state.L();
  void* memory = lua_newuserdata(L, sizeof(HostCell));
  new (memory) HostCell{engine::Ref<LuaManager>(host)};
  luaL_newmetatable(L, kHostMeta);
  lua_pushcfunction(L, HostGc);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  const std::pair<const char*, lua_CFunction> control[] = {{"StartRoutine", StartRoutine},
                                                           {"StopRoutine", StopRoutine}};
  for (auto [name, fn] : control) {
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, fn, 1);
    lua_setglobal(L, name);
  }
  lua_pop(L, 1);
  const std::pair<const char*, lua_CFunction> waits[] = {
      {kWaitNames[kFrame], WaitFor<kFrame>},
      {kWaitNames[kEndOfFrame], WaitFor<kEndOfFrame>},
      {kWaitNames[kFixedStep], WaitFor<kFixedStep>},
      {kWaitNames[kSeconds], WaitFor<kSeconds>},
      {kWaitNames[kRealSeconds], WaitFor<kRealSeconds>}};
  for (auto [name, fn] : waits) {
    lua_pushcfunction(L, fn);
    lua_setglobal(L, name);
  }
}

}  // namespace Norvane::ScriptRoutines
