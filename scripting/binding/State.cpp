#include "scripting/binding/State.h"

#include <lua.hpp>

#include <optional>

#include "scripting/binding/Boundary.h"
#include "scripting/binding/ScriptLoader.h"
#include "scripting/binding/StackGuard.h"
#include "scripting/binding/internal/CallFrame.h"

namespace binding {
namespace {

// package.loaders entry: finds scripts through the state's loader.
int Searcher(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    auto* core = static_cast<internal::StateCore*>(lua_touserdata(L, lua_upvalueindex(1)));
    std::string name = Value<std::string>::Check(L, 1);
    std::optional<ScriptFile> file;
    if (core->loader) file = core->loader->ReadFile(name);
    if (!file) {
      std::string message = "\n\tno script '" + name + "' in the search folders";
      lua_pushlstring(L, message.data(), message.size());
      return 1;
    }
    if (!core->loader->Load(L, *file))
      throw ArgError("error loading module '" + name + "' from file '" + file->path + "':\n\t" +
                     lua_tostring(L, -1));
    return 1;
  });
}

// `require` finds modules already opened (package.preload) and scripts in the search
// folders, nothing else: no working-directory, system-folder or native-library searchers.
void InstallSearcher(lua_State* L, internal::StateCore& core) {
  StackGuard guard(L);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  for (int i = static_cast<int>(lua_objlen(L, -1)); i >= 2; --i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }
  lua_pushlightuserdata(L, &core);
  lua_pushcclosure(L, Searcher, 1);
  lua_rawseti(L, -2, 2);
  lua_pop(L, 2);
}

}  // namespace

State::State(LogFn log) : core_(std::make_shared<internal::StateCore>(std::move(log))) {
  InstallSearcher(core_->L(), *core_);
}

State::State(engine::Log& log)
    : State(
          [&log](engine::LogType type, const std::string& message) { log.Write(type, message); }) {}

State::~State() { Close(); }

void State::Close() {
  functions_.clear();
  core_->RequestClose();
}

void State::SetLoader(std::shared_ptr<ScriptLoader> loader) { core_->loader = std::move(loader); }

void State::DoFile(std::string_view name) {
  if (!core_->open()) return;
  std::optional<ScriptFile> file;
  if (core_->loader) file = core_->loader->ReadFile(name);
  if (!file) throw ScriptError("cannot find script file: " + std::string(name), "");
  std::shared_ptr<ScriptLoader> loader = core_->loader;
  internal::CallFrame frame(core_);
  if (!loader->Load(frame.L(), *file)) throw ScriptError(lua_tostring(frame.L(), -1), "");
  frame.Run(0, 0);
}

void State::DoString(std::string_view code, const std::string& chunkName) {
  internal::CallFrame frame(core_);
  if (!frame.ready()) return;
  if (!internal::LoadChunk(frame.L(), code, chunkName, false))
    throw ScriptError(lua_tostring(frame.L(), -1), "");
  frame.Run(0, 0);
}

void State::Require(std::string_view name) {
  internal::CallFrame frame(core_);
  if (!frame.ready()) return;
  lua_getglobal(frame.L(), "require");
  lua_pushlstring(frame.L(), name.data(), name.size());
  frame.Run(1, 0);
}

int State::Resume(lua_State* thread, int nargs) {
  internal::CallFrame frame(core_);
  if (!frame.ready()) return LUA_ERRRUN;
  return lua_resume(thread, nargs);
}

bool State::PushByName(lua_State* L, std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, LUA_GLOBALSINDEX);
    return true;
  }
  std::string_view path = name.substr(0, dot);
  size_t first = path.find('.');
  std::string_view top = path.substr(0, first);
  lua_pushlstring(L, top.data(), top.size());
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  size_t next = first;
  while (next != std::string_view::npos) {
    size_t start = next + 1;
    next = path.find('.', start);
    std::string_view part =
        path.substr(start, next == std::string_view::npos ? path.npos : next - start);
    lua_pushlstring(L, part.data(), part.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      return false;
    }
  }
  std::string_view field = name.substr(dot + 1);
  lua_pushlstring(L, field.data(), field.size());
  lua_rawget(L, -2);
  lua_remove(L, -2);
  return true;
}

LuaFunction* State::FindFunction(std::string_view name, bool logMiss) {
  if (!core_->open()) return nullptr;
  lua_State* L = core_->L();
  StackGuard guard(L);
  int top = lua_gettop(L);
  auto cached = functions_.find(name);
  if (!PushByName(L, name) || !lua_isfunction(L, -1)) {
    lua_settop(L, top);
    if (cached != functions_.end()) functions_.erase(cached);
    if (logMiss)
      core_->Write(engine::LogType::Warning, "script function not found: " + std::string(name));
    return nullptr;
  }
  if (cached != functions_.end()) {
    cached->second.Push(L);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 1);
    if (same) {
      lua_pop(L, 1);
      return &cached->second;
    }
  }
  LuaFunction fresh = LuaFunction::FromStack(L, -1);
  lua_pop(L, 1);
  if (cached == functions_.end())
    cached = functions_.emplace(std::string(name), std::move(fresh)).first;
  else
    cached->second = std::move(fresh);
  return &cached->second;
}

engine::Variant State::CallFunction(std::string_view name, std::span<const engine::Variant> args) {
  LuaFunction* function = FindFunction(name, true);
  if (function == nullptr) return {};
  return function->CallWith(args);
}

void State::CallFunctionNoResult(std::string_view name, std::span<const engine::Variant> args) {
  internal::CallFrame frame(core_);
  if (!frame.ready()) return;
  lua_State* L = frame.L();
  if (!PushByName(L, name) || !lua_isfunction(L, -1)) {
    core_->Write(engine::LogType::Warning, "script function not found: " + std::string(name));
    return;  // the frame restores the stack
  }
  for (const engine::Variant& arg : args) internal::PushVariant(L, arg);
  frame.Run(static_cast<int>(args.size()), 0);
}

engine::Variant State::GetObject(std::string_view name) {
  if (!core_->open()) return {};
  lua_State* L = core_->L();
  StackGuard guard(L);
  if (!PushByName(L, name)) return {};
  engine::Variant value = internal::ToVariant(L, -1);
  lua_pop(L, 1);
  return value;
}

}  // namespace binding
