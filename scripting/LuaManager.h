#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/IScriptHost.h"
#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "scripting/LuaLoader.h"
#include "scripting/LuaLooper.h"
#include "scripting/binding/State.h"

namespace Norvane {

// Owns the one Lua state of the game's scripts: opens it with its native modules and the
// exported classes, sets the search folders, gives the scripts their beats and routines,
// runs files and modules, and calls script functions by dotted global name. Engine-owned.
// Its creation hook is empty, so Init never runs; Release closes the state.
class LuaManager : public Manager, public IScriptHost {
 public:
  using Export = void (*)(binding::State&);

  std::unique_ptr<binding::State> lua;
  std::shared_ptr<LuaLoader> loader;
  engine::Ref<LuaLooper> loop;

  LuaManager();
  ~LuaManager() override;

  void Awake() override {}
  void Release() override;

  // The class registrations run by every opening.
  void SetExports(std::vector<Export> exports) { exports_ = std::move(exports); }

  void OnOpen();
  void InitStart();
  void Open();
  // Runs the script file found for the name; throws binding::ScriptError.
  void DoFile(const std::string& filename);
  void Require(const std::string& filename);
  void Close();

  bool IsInitLua() const override { return lua != nullptr; }
  void CallFunctionNoReture(const std::string& funcName) override;
  void CallFunctionArgNoReture(const std::string& funcName, const engine::Variant& obj) override;
  void CallFunctionArg2NoReture(const std::string& funcName, const engine::Variant& obj,
                                const engine::Variant& obj2) override;
  void CallFunctionArg3NoReture(const std::string& funcName, const engine::Variant& obj,
                                const engine::Variant& obj2, const engine::Variant& obj3) override;
  engine::Variant CallFunctionAndReture(const std::string& funcName) override;
  engine::Variant CallFunctionArgAndReture(const std::string& funcName,
                                           const engine::Variant& obj) override;
  engine::Variant GetObject(const std::string& name);
  void LuaGC() override;

  // A beat of the looper: calls the global function when the scripts define it.
  void CallBeat(const char* name, std::span<const engine::Variant> args);

  // Marks a stretch of script execution started from C++ (calls, beats, routine steps);
  // a Close or Open asked for inside it waits until the outermost one ends. While a close
  // runs (finalizers), Close, OnOpen, Open and InitStart do nothing.
  class ScriptScope {
   public:
    explicit ScriptScope(LuaManager& host) : host_(host) { ++host_.depth_; }
    ~ScriptScope() {
      if (--host_.depth_ == 0 && host_.pending_ != Pending::None) host_.RunPending();
    }
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;

   private:
    LuaManager& host_;
  };

 private:
  enum class Pending { None, Close, OnOpen, Open };

  engine::Variant Call(const std::string& funcName, std::span<const engine::Variant> args);
  void CallNoResult(const std::string& funcName, std::span<const engine::Variant> args);
  void CloseNow();
  void OpenNow();
  // The Close or Open asked for inside the scope that just ended.
  void RunPending() noexcept;
  // Performs it now, or after the outermost script scope; nothing while a close runs.
  void Request(Pending pending);
  void Perform(Pending pending);
  void InstallPrint();

  std::vector<Export> exports_;
  int depth_ = 0;
  Pending pending_ = Pending::None;
  bool closing_ = false;
};

}  // namespace Norvane
