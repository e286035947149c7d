#include "scripting/binding/internal/StateCore.h"

#include <lua.hpp>

#include <new>
#include <stdexcept>

#include "scripting/binding/Boundary.h"
#include "scripting/binding/ScriptError.h"
#include "scripting/binding/ScriptLoader.h"
#include "scripting/binding/Userdata.h"
#include "scripting/binding/internal/Box.h"
#include "scripting/binding/internal/Method.h"

namespace binding::internal {
namespace {

constexpr const char* kCoreKey = "binding.core";

// Lookups of instances and class tables are small Lua closures: method hits stay
// plain table reads, only variables reach C.
constexpr const char* kIndexFactory = R"(
local methods, getters = ...
return function(self, k)
  local m = methods[k]
  if m ~= nil then return m end
  local g = getters[k]
  if g ~= nil then return g(self) end
  return nil
end)";

constexpr const char* kNewindexFactory = R"(
local setters, name = ...
local error, tostring = error, tostring
return function(self, k, v)
  local s = setters[k]
  if s then return s(self, v) end
  if s == false then error(name .. "." .. tostring(k) .. " is read-only", 2) end
  error(name .. " has no member " .. tostring(k), 2)
end)";

constexpr const char* kStaticIndexFactory = R"(
local getters, consts = ...
return function(t, k)
  local g = getters[k]
  if g ~= nil then return g() end
  return consts[k]
end)";

constexpr const char* kStaticNewindexFactory = R"(
local setters, consts, name = ...
local error, tostring, rawset = error, tostring, rawset
return function(t, k, v)
  local s = setters[k]
  if s then return s(v) end
  if s == false or consts[k] ~= nil then error(name .. "." .. tostring(k) .. " is read-only", 2) end
  rawset(t, k, v)
end)";

// Pushes the function of one of this layer's own chunks.
void LoadBuiltIn(lua_State* L, const char* code, const char* name) {
  if (luaL_loadbuffer(L, code, std::char_traits<char>::length(code), name) != 0)
    throw std::logic_error(lua_tostring(L, -1));
}

int LoadFactory(lua_State* L, const char* code, const char* name) {
  LoadBuiltIn(L, code, name);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// A script's finalizer (the __gc of a newproxy object) runs wherever the collector steps,
// often inside a C API call that has no protected call around it, where an error would
// abort the program. Each one set the ordinary way runs protected; its error is logged.
constexpr const char* kGuardedNewproxy = R"(
local newproxy, getmetatable, setmetatable, rawset, pcall, type, report = ...
local guard = { __newindex = function(mt, k, v)
  if k == "__gc" and type(v) == "function" then
    local finalize = v
    v = function(p)
      local ok, err = pcall(finalize, p)
      if not ok then report(err) end
    end
  end
  rawset(mt, k, v)
end }
return function(base)
  local p = newproxy(base)
  if base == true then setmetatable(getmetatable(p), guard) end
  return p
end)";

int ReportFinalizerError(lua_State* L) {
  auto* core = static_cast<StateCore*>(lua_touserdata(L, lua_upvalueindex(1)));
  try {
    core->Write(engine::LogType::Exception, "script finalizer failed: " + ErrorText(L, 1));
  } catch (...) {
    // Nothing may leave a finalizer.
  }
  return 0;
}

void InstallGuardedNewproxy(lua_State* L, StateCore* core) {
  LoadBuiltIn(L, kGuardedNewproxy, "=newproxy");
  for (const char* name : {"newproxy", "getmetatable", "setmetatable", "rawset", "pcall", "type"})
    lua_getglobal(L, name);
  lua_pushlightuserdata(L, core);
  lua_pushcclosure(L, ReportFinalizerError, 1);
  lua_call(L, 7, 1);
  lua_setglobal(L, "newproxy");
}

// Error handler of every protected call: keeps the traceback beside the message. An
// error crossing back from an inner call keeps the traceback taken where it began.
int Traceback(lua_State* L) {
  auto* core = static_cast<StateCore*>(lua_touserdata(L, lua_upvalueindex(1)));
  PushErrorText(L, 1);
  size_t length = 0;
  const char* message = lua_tolstring(L, -1, &length);
  try {
    if (const std::string* kept = core->CrossingTraceback({message, length})) {
      core->lastTraceback = *kept;
      return 1;
    }
  } catch (...) {
    core->lastTraceback.clear();
    return 1;
  }
  luaL_traceback(L, L, nullptr, 1);
  const char* text = lua_tolstring(L, -1, &length);
  try {
    core->lastTraceback.assign(text, length);
  } catch (...) {
    core->lastTraceback.clear();
  }
  lua_pop(L, 1);
  return 1;
}

int Gc(lua_State* L) {
  if (Box* box = ToBox(L, 1)) {
    box->~Box();
    box->magic = 0;
  }
  return 0;
}

int ToStringBody(lua_State* L) {
  const Box* box = ToBox(L, 1);
  if (box == nullptr) {
    lua_pushstring(L, luaL_typename(L, 1));
  } else if (!box->cls->engineObject) {
    lua_pushlstring(L, box->cls->fullName.data(), box->cls->fullName.size());
  } else if (!box->Alive()) {
    lua_pushliteral(L, "null");
  } else {
    std::string text =
        static_cast<engine::Object*>(box->ptr)->name() + " (" + box->cls->fullName + ")";
    lua_pushlstring(L, text.data(), text.size());
  }
  return 1;
}

int ToString(lua_State* L) { return Protect(L, ToStringBody); }

// Engine object identity: the same object, whichever userdata holds it.
int Eq(lua_State* L) {
  const Box* a = ToBox(L, 1);
  const Box* b = ToBox(L, 2);
  lua_pushboolean(L, a != nullptr && b != nullptr && a->ptr == b->ptr);
  return 1;
}

}  // namespace

StateCore::StateCore(LogFn log) : log_(std::move(log)) {
  L_ = luaL_newstate();
  if (L_ == nullptr) throw std::runtime_error("cannot create a Lua state");
  luaL_openlibs(L_);
  lua_pushlightuserdata(L_, this);
  lua_setfield(L_, LUA_REGISTRYINDEX, kCoreKey);

  lua_pushlightuserdata(L_, this);
  lua_pushcclosure(L_, Traceback, 1);
  tracebackRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);

  lua_newtable(L_);
  lua_createtable(L_, 0, 1);
  lua_pushliteral(L_, "v");
  lua_setfield(L_, -2, "__mode");
  lua_setmetatable(L_, -2);
  identityRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);

  lua_pushcfunction(L_, Eq);
  eqRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  lua_pushcfunction(L_, ToString);
  tostringRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  lua_pushcfunction(L_, Gc);
  gcRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  indexFactoryRef_ = LoadFactory(L_, kIndexFactory, "=index");
  newindexFactoryRef_ = LoadFactory(L_, kNewindexFactory, "=newindex");
  staticIndexFactoryRef_ = LoadFactory(L_, kStaticIndexFactory, "=index");
  staticNewindexFactoryRef_ = LoadFactory(L_, kStaticNewindexFactory, "=newindex");
  InstallGuardedNewproxy(L_, this);
}

StateCore::~StateCore() { CloseNow(); }

StateCore& StateCore::From(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kCoreKey);
  auto* core = static_cast<StateCore*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (core == nullptr) throw std::logic_error("not a state of the binding layer");
  return *core;
}

void StateCore::RequestClose() {
  if (L_ == nullptr) return;
  if (depth_ > 0) {
    closePending_ = true;
    return;
  }
  CloseNow();
}

void StateCore::BecomeIdle() {
  crossingMessage_.clear();
  crossingTraceback_.clear();
  if (closePending_) CloseNow();
  std::shared_ptr<StateCore> last = std::move(keepUntilIdle_);  // may destroy this record
}

void StateCore::ThrowTooDeep() {
  throw ScriptError(
      "script calls nested more than " + std::to_string(kMaxCallDepth) + " levels deep", "");
}

void StateCore::KeepCrossing(std::string message, std::string traceback) {
  crossingMessage_ = std::move(message);
  crossingTraceback_ = std::move(traceback);
}

const std::string* StateCore::CrossingTraceback(std::string_view message) const {
  if (crossingTraceback_.empty() || message != crossingMessage_) return nullptr;
  return &crossingTraceback_;
}

void StateCore::CloseNow() {
  if (L_ == nullptr) return;
  // A finalizer may drop the last owner of this record (closing or reopening its host);
  // the record stays until lua_close has returned. Empty when called from the destructor.
  std::shared_ptr<StateCore> keep = weak_from_this().lock();
  lua_State* L = L_;
  // Handles read dead from here on; their releases become no-ops.
  L_ = nullptr;
  closePending_ = false;
  liveHandles_ = 0;
  lua_close(L);  // finalizers still see the class records
  methods_.clear();
  classes_.clear();
  classNames_.clear();
  warned_.clear();
  loader.reset();
}

const ClassInfo* StateCore::Find(std::type_index type) const {
  auto it = classes_.find(type);
  return it == classes_.end() ? nullptr : it->second.get();
}

std::optional<std::type_index> StateCore::FindClass(const std::string& fullName) const {
  auto it = classNames_.find(fullName);
  if (it == classNames_.end()) return std::nullopt;
  return it->second;
}

ClassInfo& StateCore::AddClass(const std::type_info& type) {
  auto [it, added] = classes_.try_emplace(type, std::make_unique<ClassInfo>());
  if (!added) throw std::logic_error("class registered twice: " + it->second->fullName);
  it->second->type = type;
  it->second->typeInfo = &type;
  return *it->second;
}

Method& StateCore::Keep(std::unique_ptr<Method> method) {
  methods_.push_back(std::move(method));
  return *methods_.back();
}

void StateCore::Write(engine::LogType type, const std::string& message) const {
  if (log_) log_(type, message);
}

void StateCore::WarnUnbound(std::type_index type) {
  if (warned_.insert(type).second)
    Write(engine::LogType::Warning, std::string("type has no script binding: ") + type.name());
}

}  // namespace binding::internal
