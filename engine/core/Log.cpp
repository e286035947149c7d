/*
 * Passes each log entry through the type filter, then to the sinks, then to the hooks. The sinks
 * run on the writing thread under the mutex; the hooks run after it is released, and only for
 * main-thread entries. The hook depth is therefore touched by the main thread alone and needs no
 * lock.
 */
#include "engine/core/Log.h"

#include <fmt/format.h>

namespace engine {

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "error";
    case LogType::Assert:
      return "assert";
    case LogType::Warning:
      return "warning";
    case LogType::Log:
      return "log";
    case LogType::Exception:
      return "exception";
  }
  return "log";
}

Log::Log() : mainThread_(std::this_thread::get_id()) {
  // A hook that throws loses only its own call.
  hooks_.SetErrorHandler([](std::exception_ptr) {});
}

bool Log::IsAllowed(LogType type) const {
  // Exception has the highest number, so the comparison below would drop it under any lower
  // filter. With the filter at 2, Error, Assert and Warning pass and Log (3) does not.
  if (type == LogType::Exception) return true;
  int filter = filter_;
  if (filter == static_cast<int>(LogType::Exception)) return true;
  return static_cast<int>(type) <= filter;
}

void Log::Write(LogType type, std::string message, std::source_location where) {
  WriteWithTrace(
      type, std::move(message),
      fmt::format("at {}:{} ({})", where.file_name(), where.line(), where.function_name()));
}

void Log::WriteWithTrace(LogType type, std::string message, std::string stackTrace) {
  if (!IsAllowed(type)) return;
  LogEntry entry{type, std::move(message), std::move(stackTrace), OnMainThread()};
  {
    std::lock_guard lock(mutex_);
    // The mutex is not recursive, so a sink must not write to this log or add or remove sinks.
    for (auto& [id, sink] : sinks_) sink(entry);
  }
  if (entry.onMainThread && hookDepth_ < kMaxHookDepth && hooks_.listenerCount() > 0)
    RunHooks(entry);
}

void Log::RunHooks(const LogEntry& entry) {
  ++hookDepth_;
  hooks_.Invoke(entry.message, entry.stackTrace, entry.type);
  --hookDepth_;
}

int Log::AddHook(Hook hook) { return static_cast<int>(hooks_.AddListener(std::move(hook))); }

void Log::RemoveHook(int id) { hooks_.RemoveListener(static_cast<ListenerId>(id)); }

int Log::AddSink(Sink sink) {
  std::lock_guard lock(mutex_);
  // Ids count up from 1 and are not reused, so a stale id cannot remove a later sink.
  int id = nextSinkId_++;
  sinks_.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

std::string ConsoleLine(const LogEntry& entry) {
  return fmt::format("[{}] {}", LogTypeName(entry.type), entry.message);
}

}  // namespace engine
