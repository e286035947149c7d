#include "scripting/binding/Userdata.h"

#include <lua.hpp>

#include <new>
#include <string>

#include "scripting/binding/ScriptError.h"
#include "scripting/binding/internal/Box.h"
#include "scripting/binding/internal/StateCore.h"

namespace binding::internal {

namespace {

std::string ExpectedName(lua_State* L, const std::type_info& target) {
  const ClassInfo* cls = StateCore::From(L).Find(target);
  return cls ? cls->fullName : target.name();
}

// Reuses the cached userdata of `identity` when it still holds that live object,
// else makes one; leaves it on top.
void PushBox(lua_State* L, const ClassInfo& cls, void* identity, void* ptr, bool weak,
             const engine::Object* object, std::shared_ptr<void> owner) {
  StateCore& core = StateCore::From(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.identityRef());
  lua_pushlightuserdata(L, identity);
  lua_rawget(L, -2);
  if (const Box* cached = ToBox(L, -1);
      cached != nullptr && cached->ptr == ptr && cached->Alive()) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  void* memory = lua_newuserdata(L, sizeof(Box));
  Box* box = new (memory) Box();
  box->cls = &cls;
  box->ptr = ptr;
  box->weak = weak;
  if (object != nullptr && weak) box->life = object->LifeToken();
  box->owner = std::move(owner);
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatableRef);
  lua_setmetatable(L, -2);
  lua_pushlightuserdata(L, identity);
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

// The box at `index` when it holds `target` or a subclass; `p` becomes the object as
// `target`. Walks the registered bases, which settle most checks at the first step.
const Box* FindInstance(lua_State* L, int index, const std::type_info& target, void*& p) {
  const Box* box = ToBox(L, index);
  if (box == nullptr) return nullptr;
  p = box->ptr;
  for (const ClassInfo* cls = box->cls; cls != nullptr; cls = cls->base) {
    if (cls->Is(target)) return box;
    if (!cls->engineObject && cls->toBase != nullptr) p = cls->toBase(p);
  }
  return nullptr;
}

}  // namespace

Box* ToBox(lua_State* L, int index) {
  // Size and magic tell our blocks apart: no other library's userdata starts with
  // this 64-bit value at this size, and scripts cannot write into userdata. A
  // metatable comparison would cost four more API calls on every bound call.
  // Light userdata have length 0.
  auto* box = static_cast<Box*>(lua_touserdata(L, index));
  if (box == nullptr || lua_objlen(L, index) != sizeof(Box)) return nullptr;
  if (box->magic != Box::kMagic || box->cls == nullptr) return nullptr;
  return box;
}

bool IsInstance(lua_State* L, int index, const std::type_info& target) {
  void* p = nullptr;
  return FindInstance(L, index, target, p) != nullptr;
}

void* TakeInstance(lua_State* L, int index, const std::type_info& target) {
  void* p = nullptr;
  const Box* box = FindInstance(L, index, target, p);
  if (box == nullptr) return nullptr;
  if (!box->Alive()) throw ArgError(box->cls->fullName + " used after destroy");
  return p;
}

void* CheckInstance(lua_State* L, int index, const std::type_info& target) {
  if (void* p = TakeInstance(L, index, target)) return p;
  const Box* box = ToBox(L, index);
  std::string got;
  if (box != nullptr)
    got = box->cls->fullName;
  else if (int type = lua_type(L, index); type == LUA_TUSERDATA)
    got = "userdata";
  else
    got = lua_typename(L, type);
  throw ArgError(ExpectedName(L, target) + " expected, got " + got);
}

const std::shared_ptr<void>& SharedOwner(lua_State* L, int index) {
  const Box* box = ToBox(L, index);
  if (box == nullptr || box->weak)
    throw ArgError(std::string(box ? box->cls->fullName : "object") +
                   " is engine-owned, not shared");
  return box->owner;
}

void PushEngineObject(lua_State* L, engine::Object* object, std::type_index staticType) {
  if (object == nullptr || object->IsDestroyed()) {
    lua_pushnil(L);
    return;
  }
  StateCore& core = StateCore::From(L);
  const ClassInfo* cls = core.Find(typeid(*object));
  if (cls == nullptr) cls = core.Find(staticType);
  if (cls == nullptr) {
    core.WarnUnbound(typeid(*object));
    lua_pushnil(L);
    return;
  }
  PushBox(L, *cls, object, object, true, object, nullptr);
}

void PushShared(lua_State* L, std::shared_ptr<void> owner, void* ptr, std::type_index type,
                std::type_index dynamicType) {
  if (owner == nullptr) {
    lua_pushnil(L);
    return;
  }
  StateCore& core = StateCore::From(L);
  const ClassInfo* cls = core.Find(dynamicType);
  if (cls == nullptr) cls = core.Find(type);
  if (cls == nullptr) {
    core.WarnUnbound(dynamicType);
    lua_pushnil(L);
    return;
  }
  PushBox(L, *cls, ptr, ptr, false, nullptr, std::move(owner));
}

}  // namespace binding::internal
