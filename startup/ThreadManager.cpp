#include "startup/ThreadManager.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/NotiConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Ref.h"
#include "engine/io/TextFile.h"
#include "startup/internal/Text.h"

namespace {

// Prefix of the file line of a download (the progress panel shows it).
constexpr const char* kUpdateFilePrefix = "更新文件：";

std::string TextOf(const engine::Variant& value, size_t index) {
  if (std::optional<std::string> text = startup_internal::TextFormOf(value)) return *text;
  throw std::runtime_error(fmt::format("download job parameter {} is not a text", index));
}

}  // namespace

// What the worker thread shares with the manager. The manager is reached only through
// `self`, and only on the main thread, in the tasks the worker hands over.
struct ThreadManager::Worker {
  Worker(engine::Ref<ThreadManager> self, engine::MainThreadQueue& mainThread,
         const engine::Clock& clock)
      : self(std::move(self)), mainThread(mainThread), sw(clock) {}

  // Outlived by the queue and the clock: the engine destroys its objects first, and the
  // manager joins the thread when it goes.
  const engine::Ref<ThreadManager> self;
  engine::MainThreadQueue& mainThread;

  std::mutex m_lockObject;  // guards events, func, stopping
  std::condition_variable wake;
  std::deque<ThreadEvent> events;
  ThreadSyncEvent func;
  bool stopping = false;
  std::chrono::milliseconds interval = kJobInterval;
  std::thread thread;

  std::mutex downloadLock;  // guards sw, currDownFile and client
  engine::Stopwatch sw;
  std::string currDownFile;
  std::shared_ptr<WebClient> client;

  void Run();
  void RunJob(ThreadEvent& ev);
  void ExtractJob(const ThreadEvent& ev);
  void DownloadJob(const ThreadEvent& ev);
  void OnDownloadProgress(uint64_t bytesReceived);
  void OnDownloadCompleted();
  void Stop();

  // Runs `task` on the main thread while the manager is alive.
  void OnMain(std::function<void(ThreadManager&)> task) {
    mainThread.Post([self = self, task = std::move(task)] {
      ThreadManager* manager = self.get();
      if (manager == nullptr) return;
      try {
        task(*manager);
      } catch (const std::exception& e) {
        Util::LogError(std::string("ThreadManager report failed: ") + e.what());
      }
    });
  }
  void Report(std::string name, engine::Variant value) {
    OnMain([data = NotiData(std::move(name), std::move(value))](ThreadManager& manager) {
      manager.Deliver(data);
    });
  }
  void Broadcast(const char* name, std::string text) {
    OnMain([name, text = std::move(text)](ThreadManager&) {
      Messenger::Broadcast<std::string>(name, text);
    });
  }
};

void ThreadManager::Worker::Run() {
  std::unique_lock lock(m_lockObject);
  while (!stopping) {
    if (!events.empty()) {
      ThreadEvent ev = std::move(events.front());
      events.pop_front();
      lock.unlock();
      RunJob(ev);
      lock.lock();
    }
    wake.wait_for(lock, interval, [this] { return stopping; });
  }
}

void ThreadManager::Worker::RunJob(ThreadEvent& ev) {
  try {
    if (ev.Key == NotiConst::UPDATE_EXTRACT)
      ExtractJob(ev);
    else if (ev.Key == NotiConst::UPDATE_DOWNLOAD)
      DownloadJob(ev);
  } catch (const std::exception& e) {
    OnMain([message = std::string(e.what())](ThreadManager&) { Util::LogError(message); });
  }
  // The parameters may hold script handles: they are let go on the main thread.
  mainThread.Post([params = std::move(ev.evParams)] {});
}

void ThreadManager::Worker::ExtractJob(const ThreadEvent& ev) {
  OnMain([count = ev.evParams.size()](ThreadManager&) {
    if (Util::isLogOpen) Util::Log(fmt::format("Thread evParams: >>{}", count));
  });
  Report(NotiConst::UPDATE_DOWNLOAD, nullptr);
}

void ThreadManager::Worker::DownloadJob(const ThreadEvent& ev) {
  if (ev.evParams.size() < 2)
    throw std::runtime_error("the download job needs a URL and a local path");
  std::string url = TextOf(ev.evParams[0], 0);
  std::string file = TextOf(ev.evParams[1], 1);
  std::shared_ptr<WebClient> downloader;
  {
    std::lock_guard lock(downloadLock);
    currDownFile = file;
    sw.Start();
    downloader = client;
  }
  Broadcast(GameEvent2::DownloadFileUpdate, kUpdateFilePrefix + Util::md5(file));
  if (downloader == nullptr) throw std::runtime_error("no web client to download " + url);
  downloader->DownloadFileAsync(url, file);
}

void ThreadManager::Worker::OnDownloadProgress(uint64_t bytesReceived) {
  double seconds;
  {
    std::lock_guard lock(downloadLock);
    seconds = static_cast<double>(sw.ElapsedMilliseconds()) / 1000.0;
  }
  if (seconds <= 0) seconds = 0.001;
  std::string text =
      fmt::format("{:.2f} kb/s", static_cast<double>(bytesReceived) / 1024.0 / seconds);
  Report(NotiConst::UPDATE_PROGRESS, text);
  Broadcast(GameEvent2::DownloadFileSpeed, text);
  Broadcast(NotiConst::UPDATE_DOWNLOAD_SPEED, text);
}

void ThreadManager::Worker::OnDownloadCompleted() {
  std::string file;
  std::shared_ptr<WebClient> finished;
  {
    std::lock_guard lock(downloadLock);
    sw.Reset();
    finished = std::move(client);
    file = currDownFile;
  }
  Report(NotiConst::UPDATE_DOWNLOAD, file);
}

void ThreadManager::Worker::Stop() {
  {
    std::lock_guard lock(m_lockObject);
    stopping = true;
  }
  wake.notify_all();
  if (thread.joinable()) thread.join();
}

ThreadManager::ThreadManager() = default;

ThreadManager::~ThreadManager() {
  if (worker_) worker_->Stop();
}

void ThreadManager::Awake() { EnsureWorker(); }

ThreadManager::Worker& ThreadManager::EnsureWorker() {
  if (worker_ == nullptr) {
    worker_ = std::make_shared<Worker>(engine::Ref<ThreadManager>(this), engine().mainThread(),
                                       engine().clock());
    dpHandler = [worker = worker_](uint64_t bytesReceived) {
      worker->OnDownloadProgress(bytesReceived);
    };
    dfHandler = [worker = worker_] { worker->OnDownloadCompleted(); };
  }
  return *worker_;
}

void ThreadManager::Start() {
  Worker& worker = EnsureWorker();
  std::lock_guard lock(worker.m_lockObject);
  if (!worker.thread.joinable() && !worker.stopping)
    worker.thread = std::thread([shared = worker_] { shared->Run(); });
}

void ThreadManager::OnDestroy() {
  if (worker_) worker_->Stop();
}

void ThreadManager::AddEvent(ThreadEvent ev, ThreadSyncEvent func) {
  Worker& worker = EnsureWorker();
  {
    std::lock_guard lock(worker.m_lockObject);
    worker.func = std::move(func);
    if (worker.events.size() < kMaxQueuedJobs) {
      worker.events.push_back(std::move(ev));
      return;
    }
  }
  Util::LogError(fmt::format("ThreadManager: {} jobs are waiting, the job {} is refused",
                             kMaxQueuedJobs, engine::io::Quoted(ev.Key)));
}

void ThreadManager::SetJobIntervalForTests(std::chrono::milliseconds interval) {
  Worker& worker = EnsureWorker();
  std::lock_guard lock(worker.m_lockObject);
  worker.interval = interval;
}

void ThreadManager::Deliver(const NotiData& data) {
  ThreadSyncEvent func;
  {
    std::lock_guard lock(worker_->m_lockObject);
    func = worker_->func;
  }
  if (func) func(data);
}
