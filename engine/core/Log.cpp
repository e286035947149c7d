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

Log::Log() : mainThread_(std::this_thread::get_id()) {}

bool Log::IsAllowed(LogType type) const {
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
    for (auto& [id, sink] : sinks_) sink(entry);
  }
  if (entry.onMainThread && hookDepth_ < kMaxHookDepth && !hooks_.empty()) RunHooks(entry);
}

void Log::RunHooks(const LogEntry& entry) {
  auto hooks = hooks_;  // a hook may add or remove hooks
  ++hookDepth_;
  for (auto& h : hooks) {
    if (!h->live) continue;
    try {
      h->hook(entry.message, entry.stackTrace, entry.type);
    } catch (...) {
    }
  }
  --hookDepth_;
}

int Log::AddHook(Hook hook) {
  if (!hook) return 0;
  int id = nextHookId_++;
  hooks_.push_back(std::make_shared<HookEntry>(HookEntry{id, std::move(hook), true}));
  return id;
}

void Log::RemoveHook(int id) {
  for (auto it = hooks_.begin(); it != hooks_.end(); ++it)
    if ((*it)->id == id) {
      (*it)->live = false;
      hooks_.erase(it);
      return;
    }
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(mutex_);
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
