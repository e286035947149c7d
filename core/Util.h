#pragma once

#include <atomic>
#include <cstdint>
#include <source_location>
#include <string>

#include "engine/core/Log.h"

namespace engine {
class Engine;
}

// Static services shared by every subsystem.
class Util {
 public:
  // The engine whose log, clock and device facts the static services use; set once at start.
  static void AttachEngine(engine::Engine* engine);
  static engine::Engine* engine();

  // Log gates, set together from a log level; consulted by the writers of diagnostic lines.
  static bool isLogOpen;
  static bool isWarningOpen;
  static bool isErrorOpen;
  static bool isExceptionOpen;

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

  // The per-user data folder, always ending in "/": the persistent data folder + "/" +
  // the lower-case product name + "/".
  static std::string DataPath();
  // The packaged content's root, ending in "/": on Android a "jar:file://…!/assets/" URL,
  // elsewhere the package's "StreamingAssets/" folder.
  static std::string AppContentPath();
  // MD5 of the text's bytes as 32 lower-case hex digits.
  static std::string md5(const std::string& source);
  // MD5 of a file's bytes; throws std::runtime_error "md5file() fail, error:" + reason.
  static std::string md5file(const std::string& file);

  // Start-up values again (tests only).
  static void ResetForTests();

 private:
  static std::atomic<engine::Engine*> engine_;
};
