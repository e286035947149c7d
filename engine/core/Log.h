#pragma once

#include <functional>
#include <mutex>
#include <source_location>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/CallbackList.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

struct LogEntry {
  LogType type;
  std::string message;
  std::string stackTrace;
  bool onMainThread;
};

// The engine log. Any thread may write; sinks see every entry that passes the
// type filter (under one lock), the hooks see main-thread entries only.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;
  using Hook =
      std::function<void(const std::string& message, const std::string& stackTrace, LogType)>;

  Log();

  void Write(LogType type, std::string message,
             std::source_location where = std::source_location::current());
  void WriteWithTrace(LogType type, std::string message, std::string stackTrace);

  // Filter in log-type numbering: exceptions always pass; with the filter at
  // Exception everything passes, otherwise types up to the filter's number do.
  void SetFilter(int logType) { filter_ = logType; }
  int filter() const { return filter_; }
  bool IsAllowed(LogType type) const;

  int AddSink(Sink sink);
  void RemoveSink(int id);
  // Main thread. Hooks run in the order they were added; one removed while hooks run is
  // skipped. An entry that a hook writes reaches the hooks once more, nested, so a hook
  // sees what its own work logged; what they write while handling that one does not, so
  // a hook that logs cannot loop.
  int AddHook(Hook hook);
  void RemoveHook(int id);
  static constexpr int kMaxHookDepth = 2;

  // The thread whose entries reach the hook; the thread that created the log by default.
  void SetMainThread(std::thread::id id) { mainThread_ = id; }
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextSinkId_ = 1;
  void RunHooks(const LogEntry& entry);

  CallbackList<const std::string&, const std::string&, LogType> hooks_;  // main thread
  int hookDepth_ = 0;
  int filter_ = static_cast<int>(LogType::Exception);
  std::thread::id mainThread_;
};

// The line an entry prints as on a console: "[error] text".
std::string ConsoleLine(const LogEntry& entry);

}  // namespace engine
