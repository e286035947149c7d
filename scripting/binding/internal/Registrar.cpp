#include "scripting/binding/internal/Registrar.h"

#include <lua.hpp>

#include <stdexcept>

#include "scripting/binding/StackGuard.h"

namespace binding::internal {
namespace {

// Pushes the table `ns` ("Norvane", "A.B"; globals when empty), making missing parts.
void PushNamespace(lua_State* L, std::string_view ns) {
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  size_t start = 0;
  while (!ns.empty() && start <= ns.size()) {
    size_t dot = ns.find('.', start);
    std::string_view part = ns.substr(start, dot == std::string_view::npos ? ns.npos : dot - start);
    lua_pushlstring(L, part.data(), part.size());
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, part.data(), part.size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    } else if (!lua_istable(L, -1)) {
      lua_pop(L, 2);
      throw std::logic_error("namespace is not a table: " + std::string(ns));
    }
    lua_remove(L, -2);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
}

// Calls the factory chunk `ref` with the `count` values on top; leaves its closure.
void MakeClosure(lua_State* L, int ref, int count) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  lua_insert(L, -count - 1);
  lua_call(L, count, 1);
}

// Copies into table `to` the entries of `from` it lacks.
void Inherit(lua_State* L, int fromRef, int toRef) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, toRef);
  lua_rawgeti(L, LUA_REGISTRYINDEX, fromRef);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    lua_pushvalue(L, -2);
    lua_rawget(L, -5);
    bool missing = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (missing) {
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, -5);
    } else {
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 2);
}

}  // namespace

Registrar::Registrar(StateCore& core, std::string_view ns, std::string_view name, ClassInfo* cls,
                     std::type_index type)
    : core_(core), L_(core.L()), cls_(cls) {
  if (L_ == nullptr) throw std::logic_error("registration on a closed state");
  StackGuard guard(L_);
  fullName_ = ns.empty() ? std::string(name) : std::string(ns) + "." + std::string(name);
  core_.RecordExport(fullName_);
  core_.RecordClass(fullName_, type);
  classTable_ = NewTableRef();
  staticGetters_ = NewTableRef();
  staticSetters_ = NewTableRef();
  consts_ = NewTableRef();

  // Class table: statics as fields, static variables and constants through its metatable.
  lua_rawgeti(L_, LUA_REGISTRYINDEX, classTable_);
  lua_createtable(L_, 0, 2);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, staticGetters_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, consts_);
  MakeClosure(L_, core_.staticIndexFactoryRef(), 2);
  lua_setfield(L_, -2, "__index");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, staticSetters_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, consts_);
  lua_pushlstring(L_, fullName_.data(), fullName_.size());
  MakeClosure(L_, core_.staticNewindexFactoryRef(), 3);
  lua_setfield(L_, -2, "__newindex");
  lua_setmetatable(L_, -2);

  PushNamespace(L_, ns);
  lua_pushlstring(L_, name.data(), name.size());
  lua_pushvalue(L_, -3);
  lua_rawset(L_, -3);
  lua_pop(L_, 2);

  if (cls_ == nullptr) return;
  cls_->name = std::string(name);
  cls_->fullName = fullName_;
  cls_->classTableRef = classTable_;
  cls_->methodsRef = NewTableRef();
  cls_->gettersRef = NewTableRef();
  cls_->settersRef = NewTableRef();

  lua_createtable(L_, 0, 5);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, cls_->methodsRef);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, cls_->gettersRef);
  MakeClosure(L_, core_.indexFactoryRef(), 2);
  lua_setfield(L_, -2, "__index");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, cls_->settersRef);
  lua_pushlstring(L_, fullName_.data(), fullName_.size());
  MakeClosure(L_, core_.newindexFactoryRef(), 2);
  lua_setfield(L_, -2, "__newindex");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, core_.tostringRef());
  lua_setfield(L_, -2, "__tostring");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, core_.gcRef());
  lua_setfield(L_, -2, "__gc");
  if (cls_->engineObject) {
    // One function value for every class, so Lua compares objects of any two classes.
    lua_rawgeti(L_, LUA_REGISTRYINDEX, core_.eqRef());
    lua_setfield(L_, -2, "__eq");
  }
  cls_->metatableRef = luaL_ref(L_, LUA_REGISTRYINDEX);
}

Registrar::~Registrar() {
  lua_State* L = core_.L();
  if (L == nullptr) return;
  // The closures hold these tables; the registry need not.
  luaL_unref(L, LUA_REGISTRYINDEX, staticGetters_);
  luaL_unref(L, LUA_REGISTRYINDEX, staticSetters_);
  luaL_unref(L, LUA_REGISTRYINDEX, consts_);
  if (cls_ == nullptr) luaL_unref(L, LUA_REGISTRYINDEX, classTable_);
}

int Registrar::NewTableRef() {
  lua_newtable(L_);
  return luaL_ref(L_, LUA_REGISTRYINDEX);
}

void Registrar::SetBase(const ClassInfo& base) {
  StackGuard guard(L_);
  cls_->base = &base;
  Inherit(L_, base.methodsRef, cls_->methodsRef);
  Inherit(L_, base.gettersRef, cls_->gettersRef);
  Inherit(L_, base.settersRef, cls_->settersRef);
}

Method* Registrar::PushMethod(std::string_view name, std::unique_ptr<Overload> form) {
  auto method = std::make_unique<Method>();
  method->invalidArguments = "invalid arguments to method: " + fullName_ + "." + std::string(name);
  method->overloads.push_back(std::move(form));
  Method* kept = &core_.Keep(std::move(method));
  lua_pushlightuserdata(L_, kept);
  lua_pushcclosure(L_, kept->overloads.front()->thunk(), 1);
  return kept;
}

void Registrar::AddForm(Forms& forms, int tableRef, std::string_view name,
                        std::unique_ptr<Overload> form) {
  auto it = forms.find(std::string(name));
  if (it != forms.end()) {
    it->second->overloads.push_back(std::move(form));
    return;
  }
  StackGuard guard(L_);
  core_.RecordExport(fullName_ + "." + std::string(name));
  lua_rawgeti(L_, LUA_REGISTRYINDEX, tableRef);
  lua_pushlstring(L_, name.data(), name.size());
  forms.emplace(std::string(name), PushMethod(name, std::move(form)));
  lua_rawset(L_, -3);
  lua_pop(L_, 1);
}

void Registrar::AddMethod(std::string_view name, std::unique_ptr<Overload> form) {
  AddForm(methods_, cls_->methodsRef, name, std::move(form));
}

void Registrar::AddStatic(std::string_view name, std::unique_ptr<Overload> form) {
  AddForm(statics_, classTable_, name, std::move(form));
}

void Registrar::SetVariable(int gettersRef, int settersRef, std::string_view name,
                            std::unique_ptr<Overload> getter, std::unique_ptr<Overload> setter) {
  StackGuard guard(L_);
  core_.RecordExport(fullName_ + "." + std::string(name));
  lua_rawgeti(L_, LUA_REGISTRYINDEX, gettersRef);
  lua_pushlstring(L_, name.data(), name.size());
  PushMethod(name, std::move(getter));
  lua_rawset(L_, -3);
  lua_pop(L_, 1);

  lua_rawgeti(L_, LUA_REGISTRYINDEX, settersRef);
  lua_pushlstring(L_, name.data(), name.size());
  if (setter)
    PushMethod(name, std::move(setter));
  else
    lua_pushboolean(L_, 0);
  lua_rawset(L_, -3);
  lua_pop(L_, 1);
}

void Registrar::AddVar(std::string_view name, std::unique_ptr<Overload> getter,
                       std::unique_ptr<Overload> setter) {
  SetVariable(cls_->gettersRef, cls_->settersRef, name, std::move(getter), std::move(setter));
}

void Registrar::AddStaticVar(std::string_view name, std::unique_ptr<Overload> getter,
                             std::unique_ptr<Overload> setter) {
  SetVariable(staticGetters_, staticSetters_, name, std::move(getter), std::move(setter));
}

void Registrar::AddConstFromTop(std::string_view name) {
  core_.RecordExport(fullName_ + "." + std::string(name));
  lua_rawgeti(L_, LUA_REGISTRYINDEX, consts_);
  lua_pushlstring(L_, name.data(), name.size());
  lua_pushvalue(L_, -3);
  lua_rawset(L_, -3);
  lua_pop(L_, 2);
}

}  // namespace binding::internal
