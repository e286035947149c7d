/*
 * Carries dynamically typed values between the Lua stack and engine::Variant in both directions,
 * and words the errors for arguments that do not fit. ToVariant switches on the Lua type;
 * PushVariant visits the variant's storage and calls itself for the items of an array. Lua tables
 * and functions travel as handles inside a HostObject, which PushHost hands back through the
 * handle's own Push instead of boxing them.
 */
#include "scripting/binding/Value.h"

#include <cstdio>
#include <string>

#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/LuaTable.h"
#include "scripting/binding/internal/Box.h"
#include "scripting/binding/internal/StateCore.h"

namespace binding::internal {

// A userdata of this layer is named by its class, so the text reads "number expected, got
// Norvane.PanelManager"; anything else gets its plain Lua type name.
void ThrowExpected(lua_State* L, int index, const char* expected) {
  const Box* box = ToBox(L, index);
  throw ArgError(std::string(expected) + " expected, got " +
                 (box ? box->cls->fullName : std::string(luaL_typename(L, index))));
}

void ThrowOutOfRange(double value, int64_t min, uint64_t max) {
  char text[32];
  // Fourteen significant digits with sign, point and a three-digit exponent take 21 characters,
  // well within the buffer.
  std::snprintf(text, sizeof text, "%.14g", value);
  throw ArgError(std::string("number out of range for an integer argument: ") + text + " (" +
                 std::to_string(min) + " to " + std::to_string(max) + ")");
}

engine::Variant ToVariant(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
      return engine::Variant(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
      return engine::Variant(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
      // The explicit length keeps zero bytes inside the string, which matters because byte arrays
      // cross as strings too.
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      return engine::Variant(std::string(text, length));
    }
    case LUA_TTABLE:
      return engine::HostObject::Of(std::make_shared<LuaTable>(LuaTable::FromStack(L, index)));
    case LUA_TFUNCTION:
      return engine::HostObject::Of(
          std::make_shared<LuaFunction>(LuaFunction::FromStack(L, index)));
    case LUA_TUSERDATA: {
      const Box* box = ToBox(L, index);
      // Must come before the casts below: a weak box keeps its raw pointer after the object has
      // gone. A foreign userdata or a dead object gives the same empty variant as nil.
      if (box == nullptr || !box->Alive()) return {};
      if (box->weak)
        return engine::Variant(engine::Ref<engine::Object>(static_cast<engine::Object*>(box->ptr)));
      // The aliasing constructor shares the owner's count while pointing at the engine::Object.
      if (box->cls->engineObject)
        return engine::Variant(
            std::shared_ptr<engine::Object>(box->owner, static_cast<engine::Object*>(box->ptr)));
      return engine::Variant(engine::HostObject{box->owner, box->cls->type});
    }
    default:
      return {};
  }
}

namespace {

void PushHost(lua_State* L, const engine::HostObject& host) {
  if (auto f = host.As<LuaFunction>()) {
    f->Push(L);
    return;
  }
  if (auto t = host.As<LuaTable>()) {
    t->Push(L);
    return;
  }
  if (host.pointer == nullptr) {
    lua_pushnil(L);
    return;
  }
  StateCore& core = StateCore::From(L);
  const ClassInfo* cls = core.Find(host.type);
  if (cls == nullptr) {
    core.WarnUnbound(host.type);
    lua_pushnil(L);
    return;
  }
  // Boxes of engine classes hold an engine::Object*, whose address can differ from that of the
  // derived object, so the class's own converter is used.
  void* ptr = cls->engineObject ? static_cast<void*>(cls->toObject(host.pointer.get()))
                                : host.pointer.get();
  PushShared(L, host.pointer, ptr, host.type, host.type);
}

struct VariantPusher {
  lua_State* L;
  void operator()(std::monostate) const { lua_pushnil(L); }
  void operator()(bool b) const { lua_pushboolean(L, b ? 1 : 0); }
  void operator()(double d) const { lua_pushnumber(L, d); }
  void operator()(const std::string& s) const { lua_pushlstring(L, s.data(), s.size()); }
  void operator()(const std::shared_ptr<engine::VariantArray>& a) const {
    if (a == nullptr) {
      lua_pushnil(L);
      return;
    }
    // Every nesting level leaves its table on the stack while its items are pushed, so each level
    // reserves its own two slots.
    luaL_checkstack(L, 2, "array nested too deeply");
    lua_createtable(L, static_cast<int>(a->size()), 0);
    int i = 0;
    for (const engine::Variant& item : *a) {
      PushVariant(L, item);
      // Pops the item, leaving the table on top again; the first item lands at index 1.
      lua_rawseti(L, -2, ++i);
    }
  }
  void operator()(const engine::Ref<engine::Object>& o) const {
    engine::Object* object = o.get();
    PushEngineObject(L, object, typeid(engine::Object));
  }
  void operator()(const std::shared_ptr<engine::Object>& o) const {
    if (o == nullptr) {
      lua_pushnil(L);
      return;
    }
    engine::Object* object = o.get();
    PushShared(L, o, object, typeid(engine::Object), typeid(*object));
  }
  void operator()(const engine::HostObject& h) const { PushHost(L, h); }
};

}  // namespace

void PushVariant(lua_State* L, const engine::Variant& value) {
  std::visit(VariantPusher{L}, value.storage());
}

}  // namespace binding::internal
