#include "scripting/binding/LuaHandle.h"

#include <lua.hpp>

namespace binding {

LuaHandle::LuaHandle(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return;
  core_ = internal::StateCore::From(L).shared_from_this();
  lua_pushvalue(L, index);
  ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
  core_->HandleTaken();
}

LuaHandle::LuaHandle(LuaHandle&& other) noexcept : core_(std::move(other.core_)), ref_(other.ref_) {
  other.ref_ = LUA_REFNIL;
}

LuaHandle& LuaHandle::operator=(LuaHandle&& other) noexcept {
  if (this != &other) {
    Release();
    core_ = std::move(other.core_);
    ref_ = other.ref_;
    other.ref_ = LUA_REFNIL;
  }
  return *this;
}

bool LuaHandle::alive() const { return core_ != nullptr && ref_ >= 0 && core_->open(); }

void LuaHandle::Release() {
  // A closed state took every reference with it.
  if (core_ != nullptr && ref_ >= 0 && core_->L() != nullptr) {
    luaL_unref(core_->L(), LUA_REGISTRYINDEX, ref_);
    core_->HandleReleased();
  }
  ref_ = LUA_REFNIL;
  core_.reset();
}

bool LuaHandle::Push(lua_State* L) const {
  if (!alive()) {
    lua_pushnil(L);
    return false;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  return true;
}

}  // namespace binding
