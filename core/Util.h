#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/IScriptFunction.h"
#include "engine/core/Log.h"
#include "engine/core/Variant.h"

namespace engine {
class Engine;
}
class ReportUploader;

// A value that Int, Long or Float cannot convert.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// md5file could not read its file; the message carries the system's reason.
class Md5FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Static services shared by every subsystem: paths, digests, log gates, calls into
// scripts, conversions and device queries. Main thread unless a member says otherwise.
class Util {
 public:
  // The engine whose log, clock and device facts the static services use; set once at start.
  static void AttachEngine(engine::Engine* engine);
  static engine::Engine* engine();

  // Epoch of GetTimestamp: 1970-01-01 00:00:00 UTC.
  static const std::chrono::system_clock::time_point theDataTime;

  // The player's id; written into every error report.
  static int64_t userId;

  // Four control characters that begin every error report body; the log endpoint expects them.
  static constexpr std::string_view kFixdLogBytes = "\x01\x02\x03\x04";
  static const std::string fixdLogString;

  // Log gates, set together from a log level; consulted by the writers of diagnostic lines.
  static bool isLogOpen;
  static bool isWarningOpen;
  static bool isErrorOpen;
  static bool isExceptionOpen;

  // The per-user data folder: the persistent data path + "/" + the lower-case app name + "/".
  static std::string DataPath();
  // Root of the packaged content: a "jar:file://…!/assets/" URL on Android, else the
  // application data path + "/StreamingAssets/".
  static std::string AppContentPath();
  // File URL of the content folder.
  static std::string GetRelativePath();
  // Editor only: -1 without packaged content, -2 without generated bindings, else 0.
  static int32_t CheckRuntimeFile();

  // 32 lower-case hex digits of the MD5 of the text's bytes, or of the file's bytes.
  // md5file throws Md5FileError ("md5file() fail, error:" + reason).
  static std::string md5(std::string_view source);
  static std::string md5file(const std::string& file);

  // Sets the engine log's type filter, then the gates: 3 opens all four, 2 all but the
  // informational one, anything else only errors and exceptions.
  static void SetLogLevel(int32_t logType);

  // Straight to the engine log (the gates do not apply).
  static void Log(const std::string& str);
  static void LogWarning(const std::string& str);
  static void LogError(const std::string& str);

  // Writes to the engine log, or to standard error while no engine is attached.
  static void Write(engine::LogType type, std::string message,
                    std::source_location where = std::source_location::current());

  // Calls the script function module.func (CallFunctionArg2NoReturn: func is the full
  // dotted name). Without a Lua host they do nothing and the returning forms give nil.
  static void CallFunctionNoReturn(const std::string& module, const std::string& func);
  static void CallFunctionArgNoReturn(const std::string& module, const std::string& func,
                                      const engine::Variant& obj);
  static engine::Variant CallFunctionAndReturn(const std::string& module, const std::string& func);
  static engine::Variant CallFunctionArgAndReturn(const std::string& module,
                                                  const std::string& func,
                                                  const engine::Variant& obj);
  static void CallFunctionArg2NoReturn(const std::string& func, const engine::Variant& obj,
                                       const engine::Variant& obj2);

  // Milliseconds since theDataTime, UTC wall clock, with fractions. Any thread.
  static double GetTimestamp();

  // The text after the last "_", or all of it.
  static std::string Uid(const std::string& uid);
  // A number (rounded, halves to even), a boolean (1 or 0) or a numeric text; anything
  // else, or a value out of range, throws ConversionError. Float rounds to two decimals.
  static int32_t Int(const engine::Variant& o);
  static int64_t Long(const engine::Variant& o);
  static float Float(const engine::Variant& o);
  // From min to max, both included; the integer form excludes max (min when max <= min).
  static float Random(float min, float max);
  static int32_t Random(int32_t min, int32_t max);

  static bool NetAvailable();
  static bool IsWifi();
  // 1: the operating system, 2: the device model, else nothing.
  static std::optional<std::string> GetSystemInfo(int32_t infoIndex);
  // The whole file as text (byte-order mark honoured); throws engine::io's FileError.
  static std::string GetFileText(const std::string& path);
  static bool CheckEnvironment() { return true; }

  // The shell's own memory has no collector: HostGC does nothing.
  static void HostGC() {}
  static void LuaGC();
  static void ClearMemory();

  // Shows the debug console and the frame-rate overlay: the "GameManager" object's entry
  // component opens them. Nothing happens without that object or its entry component.
  static void OpenLogWindow();

  // Sends fixdLogString + content to AppConst::WebUrlLog and returns once the upload is
  // started. `luac` (may be null) is called on the main thread with true on a 2xx answer
  // and false on anything else, then released.
  static void PostLogInfo(const std::string& content, std::unique_ptr<IScriptFunction> luac);
  // The upload of one whole body (ReportUploader).
  static void PosInfoAsync(std::string content, std::unique_ptr<IScriptFunction> luac);
  // True while an upload starts or completes: what is logged then is not sent as a report.
  static bool InLogPost();

  // Start-up values again (tests only).
  static void ResetForTests();

 private:
  static std::atomic<engine::Engine*> engine_;
  // The attached engine's uploads; made at the first report, gone with the engine.
  static std::unique_ptr<ReportUploader> uploader_;
};
