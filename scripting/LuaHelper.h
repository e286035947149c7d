#pragma once

#include <memory>
#include <string>
#include <typeindex>

#include "scripting/binding/LuaFunction.h"

namespace binding::internal {
class StateCore;
}

namespace Norvane {

// A shell type named by its full name, for exported operations that take a type.
struct TypeHandle {
  std::string fullName;
  std::type_index type;
};

// Static helpers written for the scripts.
class LuaHelper {
 public:
  // The class or library that `exports` registered under that full name
  // ("Norvane.LuaManager"), or null.
  static std::shared_ptr<TypeHandle> GetType(const binding::internal::StateCore& exports,
                                             const std::string& classname);

  // Calls the function with the bytes (as a string), then logs their count.
  static void OnCallLuaFunc(const std::string& data, const binding::LuaFunction& func);
  // Logs the text and its length, then calls the function with it.
  static void OnJsonCallFunc(const std::string& data, const binding::LuaFunction& func);
};

}  // namespace Norvane
