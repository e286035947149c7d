#pragma once

#include "core/IScriptHost.h"
#include "core/Manager.h"

namespace Norvane {

// Owns the Lua state of the game's scripts. Its creation hook is empty: Init never runs.
class LuaManager : public Manager, public IScriptHost {
 public:
  void Awake() override {}

  void OnOpen() {}
  void InitStart() {}
  void Open() {
    OnOpen();
    InitStart();
  }
  void DoFile(const std::string&) {}
  void Require(const std::string&) {}
  void Close() {}

  bool IsInitLua() const override { return false; }
  void CallFunctionNoReture(const std::string&) override {}
  void CallFunctionArgNoReture(const std::string&, const engine::Variant&) override {}
  void CallFunctionArg2NoReture(const std::string&, const engine::Variant&,
                                const engine::Variant&) override {}
  void CallFunctionArg3NoReture(const std::string&, const engine::Variant&, const engine::Variant&,
                                const engine::Variant&) override {}
  engine::Variant CallFunctionAndReture(const std::string&) override { return {}; }
  engine::Variant CallFunctionArgAndReture(const std::string&, const engine::Variant&) override {
    return {};
  }
  void LuaGC() override {}
};

}  // namespace Norvane
