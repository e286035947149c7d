#include "core/Util.h"

#include <cstdio>

#include "engine/Engine.h"

std::atomic<engine::Engine*> Util::engine_{nullptr};

bool Util::isLogOpen = true;
bool Util::isWarningOpen = true;
bool Util::isErrorOpen = true;
bool Util::isExceptionOpen = true;

void Util::AttachEngine(engine::Engine* engine) { engine_.store(engine); }

engine::Engine* Util::engine() { return engine_.load(); }

void Util::SetLogLevel(int32_t logType) {
  if (engine::Engine* e = engine()) e->log().SetFilter(logType);
  isLogOpen = logType == 3;
  isWarningOpen = logType == 3 || logType == 2;
  isErrorOpen = true;
  isExceptionOpen = true;
}

void Util::Log(const std::string& str) { Write(engine::LogType::Log, str); }
void Util::LogWarning(const std::string& str) { Write(engine::LogType::Warning, str); }
void Util::LogError(const std::string& str) { Write(engine::LogType::Error, str); }

void Util::Write(engine::LogType type, std::string message, std::source_location where) {
  if (engine::Engine* e = engine()) {
    e->log().Write(type, std::move(message), where);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", engine::LogTypeName(type), message.c_str());
}

void Util::ResetForTests() { isLogOpen = isWarningOpen = isErrorOpen = isExceptionOpen = true; }
