#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Manager.h"
#include "engine/core/Variant.h"

// One job for the worker thread: its kind ("UpdateExtract", "UpdateDownload") and
// parameters.
class ThreadEvent {
 public:
  std::string Key;
  std::vector<engine::Variant> evParams;
};

// One report of the worker: its kind and value.
class NotiData {
 public:
  NotiData(std::string evName, engine::Variant evParam)
      : evName(std::move(evName)), evParam(std::move(evParam)) {}
  std::string evName;
  engine::Variant evParam;
};

using ThreadSyncEvent = std::function<void(const NotiData&)>;

// A web client that downloads a URL into a file in the background. The shell makes none.
class WebClient {
 public:
  virtual ~WebClient() = default;
  virtual void DownloadFileAsync(const std::string& url, const std::string& file) = 0;
};

// A manager with one worker thread that runs queued jobs, at most one a second: the
// extract job (which only reports) and the download of a file, which needs a web client
// that nothing makes, so it ends with its error logged. Jobs run outside the lock; their
// reports, bus messages and log lines are handed to the main thread, where the reports
// reach the function of the last AddEvent. Nothing in the shell creates this manager.
// Engine-owned (a component); the worker holds only what it shares with it.
class ThreadManager : public Manager {
 public:
  static constexpr std::chrono::milliseconds kJobInterval{1000};
  // Jobs run one a second: past this many waiting, a new one is refused with an error line.
  static constexpr size_t kMaxQueuedJobs = 1024;

  ThreadManager();
  ~ThreadManager() override;

  // The handlers a web client would carry (any thread): progress with the bytes received
  // so far, and completion. Bound at creation; the shell attaches them to nothing.
  std::function<void(uint64_t bytesReceived)> dpHandler;
  std::function<void()> dfHandler;

  // Creation: binds the handlers (Init does not run).
  void Awake() override;
  // Starts the worker thread.
  void Start() override;
  // Stops the worker after the job it runs (Release does not run); queued jobs are dropped.
  void OnDestroy() override;

  // Queues the job (refused, with an error line, while kMaxQueuedJobs wait); `func` receives
  // the reports from now on (on the main thread).
  void AddEvent(ThreadEvent ev, ThreadSyncEvent func);

  // The pause after each turn of the worker (tests only; before Start).
  void SetJobIntervalForTests(std::chrono::milliseconds interval);

 private:
  struct Worker;

  // The shared state, made on first use (the creation hook, or a call before it).
  Worker& EnsureWorker();
  void Deliver(const NotiData& data);

  std::shared_ptr<Worker> worker_;
};
