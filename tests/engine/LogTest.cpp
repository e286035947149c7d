/*
 * Checks how one log entry reaches sinks and hooks. The filter is a level that lets types through
 * up to a point, while sinks see entries from worker threads and hooks see main-thread ones only.
 * Hooks may write to the log or remove one another while they run, and the tests fix what happens
 * then.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct Seen {
  std::vector<engine::LogEntry> sink;
  std::vector<std::string> hook;
};

}  // namespace

TEST(LogTest, FilterKeepsTypesUpToTheLevelAndAlwaysExceptions) {
  using engine::LogType;
  struct Row {
    int filter;
    std::vector<LogType> passed;
  };
  // Level 0 passes Error but not Assert, 2 adds Assert and Warning, and 3 adds Log. Level 4 passes
  // the same set as 3.
  const Row rows[] = {
      {0, {LogType::Error, LogType::Exception}},
      {2, {LogType::Error, LogType::Assert, LogType::Warning, LogType::Exception}},
      {3, {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception}},
      {4, {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception}},
  };
  for (const Row& row : rows) {
    engine::Log log;
    log.SetFilter(row.filter);
    std::vector<LogType> passed;
    log.AddSink([&](const engine::LogEntry& e) { passed.push_back(e.type); });
    for (LogType t :
         {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception})
      log.Write(t, "x");
    EXPECT_EQ(passed, row.passed) << row.filter;
  }
}

TEST(LogTest, HookSeesMainThreadEntriesWithTheirTraceAndSinksSeeAll) {
  engine::Log log;
  Seen seen;
  // Four workers write at once, so the sink locks before it touches seen.sink. The hook list needs
  // no lock, as workers' entries do not reach the hook.
  std::mutex mutex;
  log.AddSink([&](const engine::LogEntry& e) {
    std::lock_guard lock(mutex);
    seen.sink.push_back(e);
  });
  log.AddHook([&](const std::string& message, const std::string& trace, engine::LogType) {
    seen.hook.push_back(message + "|" + (trace.empty() ? "no trace" : "trace"));
    log.Write(engine::LogType::Log, "from the hook");  // reaches the hook once, nested
  });
  log.Write(engine::LogType::Warning, "main");
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([&] {
      for (int k = 0; k < 100; ++k) log.Write(engine::LogType::Log, "worker");
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(seen.hook, (std::vector<std::string>{"main|trace", "from the hook|trace"}));
  // main, the hook's line, the nested hook's line, 400 from workers
  EXPECT_EQ(seen.sink.size(), 403u);
  EXPECT_TRUE(seen.sink[0].onMainThread);
  EXPECT_NE(seen.sink[0].stackTrace.find("LogTest.cpp"), std::string::npos);
}

TEST(LogTest, HooksRunInOrderAndOneRemovedWhileHooksRunIsSkipped) {
  engine::Log log;
  std::vector<std::string> calls;
  // Captured by reference and filled in after the first hook is added, so that hook can remove the
  // second before its turn within the same Write. On "b" the removal is repeated and changes
  // nothing.
  int second = 0;
  log.AddHook([&](const std::string& m, const std::string&, engine::LogType) {
    calls.push_back("first " + m);
    log.RemoveHook(second);
  });
  second = log.AddHook([&](const std::string& m, const std::string&, engine::LogType) {
    calls.push_back("second " + m);
  });
  log.Write(engine::LogType::Log, "a");
  log.Write(engine::LogType::Log, "b");
  EXPECT_EQ(calls, (std::vector<std::string>{"first a", "first b"}));
  EXPECT_EQ(log.AddHook({}), 0);  // no hook, nothing added
}
