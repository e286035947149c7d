#include "scripting/Exports.h"
#include "scripting/LuaManager.h"
#include "scripting/binding/Binding.h"

using engine::Variant;
using Norvane::LuaManager;

void RegisterLuaManager(binding::State& state) {
  binding::Class<LuaManager>(state, "Norvane", "LuaManager")
      .Base<Manager>()
      .Method("InitStart", &LuaManager::InitStart)
      .Method("Open", &LuaManager::Open)
      .Method("DoFile", &LuaManager::DoFile)
      .Method("Require", &LuaManager::Require)
      .Method("IsInitLua", &LuaManager::IsInitLua)
      .Method("CallFunctionNoReture", &LuaManager::CallFunctionNoReture)
      .Method("CallFunctionArgNoReture", &LuaManager::CallFunctionArgNoReture)
      .Method("CallFunctionArg2NoReture", &LuaManager::CallFunctionArg2NoReture)
      .Method("CallFunctionArg3NoReture", &LuaManager::CallFunctionArg3NoReture)
      .Method("CallFunctionAndReture", &LuaManager::CallFunctionAndReture)
      .Method("CallFunctionArgAndReture", &LuaManager::CallFunctionArgAndReture)
      .Method("GetObject", &LuaManager::GetObject)
      .Method("LuaGC", &LuaManager::LuaGC)
      .Method("Close", &LuaManager::Close);
}
