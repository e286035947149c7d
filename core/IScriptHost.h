#pragma once

#include <string>

#include "engine/core/Variant.h"

// What the shell asks of the Lua host, so that code below the scripting layer can call
// scripts by dotted global name ("Game.Init"). Without an open state every call does
// nothing and the returning forms give nothing.
class IScriptHost {
 public:
  virtual ~IScriptHost() = default;

  virtual bool IsInitLua() const = 0;
  virtual void CallFunctionNoReture(const std::string& funcName) = 0;
  virtual void CallFunctionArgNoReture(const std::string& funcName, const engine::Variant& obj) = 0;
  virtual void CallFunctionArg2NoReture(const std::string& funcName, const engine::Variant& obj,
                                        const engine::Variant& obj2) = 0;
  virtual void CallFunctionArg3NoReture(const std::string& funcName, const engine::Variant& obj,
                                        const engine::Variant& obj2,
                                        const engine::Variant& obj3) = 0;
  virtual engine::Variant CallFunctionAndReture(const std::string& funcName) = 0;
  virtual engine::Variant CallFunctionArgAndReture(const std::string& funcName,
                                                   const engine::Variant& obj) = 0;
  virtual void LuaGC() = 0;
};
