#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "scripting/binding/internal/ClassInfo.h"
#include "scripting/binding/internal/Method.h"
#include "scripting/binding/internal/StateCore.h"

namespace binding::internal {

// The Lua side of one registration statement: the class table in its namespace,
// the instance metatable (classes only) and the tables of methods and variables.
class Registrar {
 public:
  // `cls` is null for a library; `type` is the C++ type the name stands for.
  Registrar(StateCore& core, std::string_view ns, std::string_view name, ClassInfo* cls,
            std::type_index type);
  ~Registrar();
  Registrar(const Registrar&) = delete;
  Registrar& operator=(const Registrar&) = delete;

  // Takes the base's members that the class does not define itself.
  void SetBase(const ClassInfo& base);
  void AddMethod(std::string_view name, std::unique_ptr<Overload> form);
  void AddStatic(std::string_view name, std::unique_ptr<Overload> form);
  // A null setter makes the variable read-only.
  void AddVar(std::string_view name, std::unique_ptr<Overload> getter,
              std::unique_ptr<Overload> setter);
  void AddStaticVar(std::string_view name, std::unique_ptr<Overload> getter,
                    std::unique_ptr<Overload> setter);
  lua_State* L() const { return L_; }
  // Takes the value on top of the stack as a read-only constant.
  void AddConstFromTop(std::string_view name);

 private:
  using Forms = std::unordered_map<std::string, Method*>;
  void AddForm(Forms& forms, int tableRef, std::string_view name, std::unique_ptr<Overload> form);
  void SetVariable(int gettersRef, int settersRef, std::string_view name,
                   std::unique_ptr<Overload> getter, std::unique_ptr<Overload> setter);
  Method* PushMethod(std::string_view name, std::unique_ptr<Overload> form);
  int NewTableRef();

  StateCore& core_;
  lua_State* L_;
  ClassInfo* cls_;
  std::string fullName_;
  int classTable_;
  int staticGetters_;
  int staticSetters_;
  int consts_;
  Forms methods_;
  Forms statics_;
};

}  // namespace binding::internal
