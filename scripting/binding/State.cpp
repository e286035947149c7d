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

State::~State() {
  Close();
  if (core_->depth() > 0) core_->KeepUntilIdle(core_);
}

void State::Close() {
  names_.Clear(core_->L());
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

LuaFunction* State::FindFunction(std::string_view name, bool logMiss) {
  if (!core_->open()) return nullptr;
  lua_State* L = core_->L();
  StackGuard guard(L);
  int top = lua_gettop(L);
  internal::NameCache::Entry& entry = names_.Find(L, name);
  if (!internal::NameCache::Push(L, entry) || !lua_isfunction(L, -1)) {
    lua_settop(L, top);
    entry.function.Release();
    if (logMiss)
      core_->Write(engine::LogType::Warning, "script function not found: " + std::string(name));
    return nullptr;
  }
  if (!entry.function.Push(L) || !lua_rawequal(L, -1, -2))
    entry.function = LuaFunction::FromStack(L, -2);
  lua_settop(L, top);
  return &entry.function;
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
  if (!internal::NameCache::Push(L, names_.Find(L, name)) || !lua_isfunction(L, -1)) {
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
  int top = lua_gettop(L);
  engine::Variant value;
  if (internal::NameCache::Push(L, names_.Find(L, name))) value = internal::ToVariant(L, -1);
  lua_settop(L, top);
  return value;
}

}  // namespace binding
