/*
 * Binds Util's static helpers to one script class, with UtilInstance as the bound type.
 * RegisterUtil creates the class, has AddUtilSceneOperations add the scene helpers, then chains
 * the remaining entries onto the same object. The lambdas forward to Util, which holds the state,
 * so an instance made by New carries none of it from here.
 */
#include "core/Util.h"
#include "scripting/Exports.h"
#include "scripting/LuaScriptFunction.h"
#include "scripting/binding/Binding.h"
#include "scripting/exports/UtilScene.h"

namespace {
// No function (nil) is no callback.
std::unique_ptr<IScriptFunction> Hold(binding::LuaFunction f) {
  // Without this test a nil function would be wrapped as well, and Util would receive a non-null
  // callback with nothing to call.
  if (!f.alive()) return nullptr;
  return std::make_unique<Norvane::LuaScriptFunction>(std::move(f));
}
}  // namespace

// DataPath, NetAvailable and IsWifi are variables with a getter only, run at the time of reading;
// userId also has a setter, which writes straight to Util::userId.
void RegisterUtil(binding::State& state) {
  using engine::Variant;
  // The class needs a name here because AddUtilSceneOperations takes it by non-const reference,
  // which a temporary could not bind to.
  binding::Class<UtilInstance> util(state, "", "Util");
  // The call returns the reference it was given, so New and the entries after it extend the class
  // that already holds the scene operations.
  AddUtilSceneOperations(util)
      .New([] { return std::make_shared<UtilInstance>(); })
      .StaticVar("DataPath", [] { return Util::DataPath(); })
      .Static("AppContentPath", [] { return Util::AppContentPath(); })
      .Static("GetRelativePath", [] { return Util::GetRelativePath(); })
      .Static("CheckRuntimeFile", [] { return Util::CheckRuntimeFile(); })
      .Static("md5", [](const std::string& s) { return Util::md5(s); })
      .Static("md5file", [](const std::string& f) { return Util::md5file(f); })
      .Static("SetLogLevel", [](int32_t level) { Util::SetLogLevel(level); })
      .Static("Log", [](const std::string& s) { Util::Log(s); })
      .Static("LogWarning", [](const std::string& s) { Util::LogWarning(s); })
      .Static("LogError", [](const std::string& s) { Util::LogError(s); })
      .Static("CallFunctionNoReturn",
              [](const std::string& m, const std::string& f) { Util::CallFunctionNoReturn(m, f); })
      .Static("CallFunctionArgNoReturn",
              [](const std::string& m, const std::string& f, const Variant& o) {
                Util::CallFunctionArgNoReturn(m, f, o);
              })
      .Static("CallFunctionAndReturn",
              [](const std::string& m, const std::string& f) {
                // The return carries the called function's result back to the script; the NoReturn
                // forms end in a plain statement and give nothing back.
                return Util::CallFunctionAndReturn(m, f);
              })
      .Static("CallFunctionArgAndReturn",
              [](const std::string& m, const std::string& f, const Variant& o) {
                return Util::CallFunctionArgAndReturn(m, f, o);
              })
      .Static("CallFunctionArg2NoReturn",
              [](const std::string& f, const Variant& a, const Variant& b) {
                // Takes a single name followed by two arguments, whereas the other CallFunction
                // entries take two names first.
                Util::CallFunctionArg2NoReturn(f, a, b);
              })
      .Static("GetTimestamp", [] { return Util::GetTimestamp(); })
      .Static("Uid", [](const std::string& s) { return Util::Uid(s); })
      .Static("Int", [](const Variant& v) { return Util::Int(v); })
      .Static("Long", [](const Variant& v) { return Util::Long(v); })
      .Static("Float", [](const Variant& v) { return Util::Float(v); })
      .Static("Random", [](float min, float max) { return Util::Random(min, max); })
      .StaticVar("NetAvailable", [] { return Util::NetAvailable(); })
      .StaticVar("IsWifi", [] { return Util::IsWifi(); })
      .Static("GetSystemInfo",
              [](int32_t index) -> Variant {
                // The result may be empty, so it is tested before it is dereferenced; an index
                // without information gives the script an empty Variant, not an error.
                auto info = Util::GetSystemInfo(index);
                return info ? Variant(*info) : Variant();
              })
      .Static("GetFileText", [](const std::string& p) { return Util::GetFileText(p); })
      .Static("CheckEnvironment", [] { return Util::CheckEnvironment(); })
      .Static("HostGC", [] { Util::HostGC(); })
      .Static("LuaGC", [] { Util::LuaGC(); })
      .Static("ClearMemory", [] { Util::ClearMemory(); })
      .Static("OpenLogWindow", [] { Util::OpenLogWindow(); })
      .Static(
          "PostLogInfo", [](const std::string& content) { Util::PostLogInfo(content, nullptr); },
          [](const std::string& content, binding::LuaFunction luac) {
            // Hold turns a nil function into a null pointer, so passing nil here hands Util the
            // same arguments as the form without a callback.
            Util::PostLogInfo(content, Hold(std::move(luac)));
          })
      .StaticVar(
          "userId", [] { return Util::userId; }, [](int64_t id) { Util::userId = id; });
}
