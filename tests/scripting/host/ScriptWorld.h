#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ServiceContext.h"
#include "engine/Engine.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiComponents.h"
#include "scripting/Exports.h"
#include "scripting/LanguageText.h"
#include "scripting/LuaBehaviour.h"
#include "scripting/LuaManager.h"
#include "scripting/ScriptComponents.h"
#include "scripting/binding/Binding.h"
#include "tests/fixtures/FrameHarness.h"

namespace scripttest {

// A launched context whose lookup knows the Lua host (also as the script host).
class HostContext : public ServiceContext {
 public:
  explicit HostContext(Norvane::LuaManager& lua) {
    engine::Ref<Norvane::LuaManager> ref(lua);
    injector_->Bind<Norvane::LuaManager>(ref);
    injector_->BindAs<IScriptHost>(ref);
  }
  template <class T>
  void Bind(T& instance) {
    injector_->Bind<T>(engine::Ref<T>(instance));
  }
};

// Scripts that record what the shell hands them: Rec(name, ...) adds one line such as
// "Awake(self, {<Panel>})": "self" for the table of the call's class, <Name> for scene
// objects and <Name.Type> for their components, {...} for lists, text in quotes. TakeCalls()
// returns the lines so far joined by " | " and forgets them.
inline constexpr const char* kRecorder = R"lua(
  local calls = {}
  function Show(v)
    local t = type(v)
    if t == "table" then
      if rawget(v, "isClass") then return "self" end
      local parts = {}
      for i = 1, #v do parts[i] = Show(v[i]) end
      return "{" .. table.concat(parts, ", ") .. "}"
    elseif t == "userdata" then
      -- <Ok> for a scene object, <Ok.Button> for a component of it, <Collision of Ok> for a
      -- record about it.
      local ok, go = pcall(function() return v.gameObject end)
      if ok and go then
        local class = tostring(v):match("%((.-)%)$")
        if class then return "<" .. go.name .. "." .. class .. ">" end
        return "<" .. tostring(v) .. " of " .. go.name .. ">"
      end
      return "<" .. v.name .. ">"
    elseif t == "string" then
      return "'" .. v .. "'"
    end
    return tostring(v)
  end
  function Rec(name, ...)
    local parts = {}
    for i = 1, select("#", ...) do parts[i] = Show((select(i, ...))) end
    calls[#calls + 1] = name .. "(" .. table.concat(parts, ", ") .. ")"
  end
  -- The string keys of a table that hold no function, sorted: "btnOk=<Ok> slots={<A>}".
  function Keys(t)
    local out = {}
    for k, v in pairs(t) do
      if type(k) == "string" and k ~= "isClass" and k ~= "__index" and type(v) ~= "function" then
        out[#out + 1] = k .. "=" .. Show(v)
      end
    end
    table.sort(out)
    return table.concat(out, " ")
  end
  function TakeCalls()
    local text = table.concat(calls, " | ")
    calls = {}
    return text
  end
  -- A class whose hooks record: Define("View/Login", "Login") makes the module View/Login,
  -- which sets the global class table Login (with Login.New for instances).
  function Define(module, name)
    package.preload[module] = function()
      local class = { isClass = true }
      class.__index = class
      for _, hook in ipairs({"Awake", "Start", "OnClose", "OnClick"}) do
        class[hook] = function(...) Rec(hook, ...) end
      end
      -- The newest instance stays reachable as class.instance.
      function class.New()
        class.instance = setmetatable({ isClass = true }, class)
        return class.instance
      end
      _G[name] = class
      return class
    end
  end
)lua";

// The Lua host with the exports of the script-bound components, open, on "GameManager", and
// the context that finds it; the interface and script components known to scene files.
class ScriptWorld {
 public:
  // `extra`: exports beyond those of the script-bound components.
  explicit ScriptWorld(fixtures::FrameHarness& h,
                       std::vector<Norvane::LuaManager::Export> extra = {})
      : h_(h) {
    LuaBehaviour::ResetForTests();
    LanguageText::Reset();
    engine::ui::RegisterUiComponents(h.engine().components());
    RegisterScriptComponents(h.engine().components());
    engine::SceneObject* go = h.scene().Find("GameManager");
    if (go == nullptr) go = &h.scene().CreateObject("GameManager");
    host = &go->AddComponent<Norvane::LuaManager>();
    std::vector<Norvane::LuaManager::Export> exports = {
        RegisterEngineTypes,  RegisterUiTypes,      RegisterManager,     RegisterLuaBehaviour,
        RegisterLanguageText, RegisterPanelManager, RegisterSoundManager};
    exports.insert(exports.end(), extra.begin(), extra.end());
    host->SetExports(std::move(exports));
    host->OnOpen();
    host->lua->DoString(kRecorder);
    context = std::make_shared<HostContext>(*host);
    ServiceContext::mySelf = context;
    TakeCalls();  // the host keeps the handle of a function it called by name
    baseline_ = host->lua->liveHandles();
  }
  ~ScriptWorld() {
    ServiceContext::mySelf.reset();
    LuaBehaviour::ResetForTests();
    LanguageText::Reset();
  }

  void Run(const std::string& code) { host->lua->DoString(code); }
  // The script error the text raises, or "".
  std::string Error(const std::string& code) {
    try {
      Run(code);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  std::string TakeCalls() { return host->CallFunctionAndReture("TakeCalls").AsString(); }
  // Keys(t) of the table with that dotted global name.
  std::string Keys(const std::string& table) {
    Run("KeysText = Keys(" + table + ")");
    return host->GetObject("KeysText").AsString();
  }
  // Hands an engine object to the scripts as a global.
  template <class T>
  void Global(const char* name, T* object) {
    binding::PushValue(host->lua->L(), object);
    lua_setglobal(host->lua->L(), name);
  }
  // Handles held by native code beyond those the world started with.
  int LiveHandles() const { return host->lua->liveHandles() - baseline_; }

  // Builds objects from scene-file JSON (hooks run as for a loaded template).
  std::vector<engine::SceneObject*> Build(const std::string& json) {
    return engine::SceneLoader::Instantiate(h_.engine(), nlohmann::json::parse(json));
  }

  Norvane::LuaManager* host = nullptr;
  std::shared_ptr<HostContext> context;

 private:
  fixtures::FrameHarness& h_;
  int baseline_ = 0;
};

}  // namespace scripttest
