#pragma once

#include <memory>

#include "scripting/binding/internal/StateCore.h"

struct lua_State;

namespace binding {

// A Lua value held by C++ (the base of LuaFunction and LuaTable). Move-only; the
// registry reference is released exactly once. Reads dead once its state has
// closed: using or releasing a dead handle does nothing. Each live handle counts
// in its state's liveHandles(), so tests catch leaks.
class LuaHandle {
 public:
  LuaHandle() = default;
  LuaHandle(LuaHandle&& other) noexcept;
  LuaHandle& operator=(LuaHandle&& other) noexcept;
  ~LuaHandle() { Release(); }
  LuaHandle(const LuaHandle&) = delete;
  LuaHandle& operator=(const LuaHandle&) = delete;

  // Holds a value in a state that is open.
  bool alive() const;
  explicit operator bool() const { return alive(); }
  void Release();
  // Pushes the value onto L (a thread of the same state); nil when dead. Returns alive().
  bool Push(lua_State* L) const;

 protected:
  // References the value at `index`; nil gives an empty handle.
  LuaHandle(lua_State* L, int index);
  const std::shared_ptr<internal::StateCore>& core() const { return core_; }

 private:
  std::shared_ptr<internal::StateCore> core_;
  int ref_ = -1;  // LUA_REFNIL
};

}  // namespace binding
