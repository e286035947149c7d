/*
 * Puts a ThreadManager on a scene object, feeds it jobs through AddEvent and steps the engine by
 * hand to collect what its worker sends back. Reports to the job callback and texts broadcast on
 * the Messenger land in one trace, so their order relative to each other can be compared. The
 * worker begins at the first step, which is why each test sets the job interval beforehand;
 * results are then awaited in real time with FramesUntil.
 */
#include "startup/ThreadManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/NotiConst.h"
#include "core/Util.h"
#include "tests/fixtures/ShellHarness.h"

namespace {

using engine::LogType;

class ThreadManagerTest : public ::testing::Test {
 protected:
  ThreadManagerTest() : host(h.scene().CreateObject("Worker")) {
    tm = &host.AddComponent<ThreadManager>();
    for (const char* name : {GameEvent2::DownloadFileUpdate, GameEvent2::DownloadFileSpeed,
                             NotiConst::UPDATE_DOWNLOAD_SPEED})
      Messenger::AddListener<std::string>(
          name, Callback<std::string>::Bind(ear, name, [this, name](const std::string& text) {
            trace.push_back(std::string(name) + " " + text);
          }));
  }

  ThreadSyncEvent Recorder() {
    return [this](const NotiData& data) {
      // The trace has no lock, so a report delivered on the worker's thread would race with the
      // test reading it.
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      std::string value = data.evParam.IsNil() ? "nil" : data.evParam.AsString();
      trace.push_back("report " + data.evName + " " + value);
    };
  }
  // Frames that do not move the clock, until `done` or a bounded real-time wait.
  bool FramesUntil(const std::function<bool()>& done) {
    // The limit is real time because these frames leave the engine's clock where it was; a lost
    // result gives false after ten seconds instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      h.engine().Step();
    }
    return true;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const auto& entry : h.logs().entries())
      if (entry.type == LogType::Log || entry.type == LogType::Error)
        lines.push_back(entry.message);
    return lines;
  }

  fixtures::ShellHarness h;
  engine::Lifetime ear;  // owns the bus listeners
  engine::SceneObject& host;
  ThreadManager* tm;
  std::vector<std::string> trace;
  const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(ThreadManagerTest, RunsItsJobsInQueueOrderAndHandsTheirResultsToTheMainThread) {
  tm->SetJobIntervalForTests(std::chrono::milliseconds(2));
  const std::string file = "/data/Common/a.txt";
  tm->AddEvent({"UpdateExtract", {}}, nullptr);
  tm->AddEvent({"Unknown", {1}}, nullptr);
  tm->AddEvent({"UpdateDownload", {"http://127.0.0.1:1/a.txt", file}}, nullptr);
  tm->AddEvent({"UpdateDownload", {"http://127.0.0.1:1/b.txt"}}, nullptr);
  tm->AddEvent({"UpdateDownload", {"http://127.0.0.1:1/c.txt", engine::Variant()}}, nullptr);
  tm->AddEvent({"UpdateExtract", {1, "two"}}, Recorder());  // the last function gets every report
  h.Step();                                                 // Start: the worker begins
  ASSERT_TRUE(FramesUntil([&] { return Lines().size() >= 5; }));
  // The fifth line may be seen before its job's report has been delivered, so a few more frames
  // follow.
  h.Step(3);

  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "Thread evParams: >>0",
                         "no web client to download http://127.0.0.1:1/a.txt",
                         "the download job needs a URL and a local path",
                         "download job parameter 1 is not a text",
                         "Thread evParams: >>2",
                     }));
  // Both nil reports come from the UpdateExtract jobs, which report under the name UpdateDownload;
  // the first was queued without a function of its own. The unknown job leaves neither line nor
  // report, the two malformed downloads leave a line each, and the md5 is that of the path text,
  // not of a file's bytes.
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "report UpdateDownload nil",
                       "DownloadFileUpdate 更新文件：" + Util::md5(file),
                       "report UpdateDownload nil",
                   }));
}

TEST_F(ThreadManagerTest, ProgressAndCompletionReportTheSpeedAndTheFile) {
  tm->SetJobIntervalForTests(std::chrono::milliseconds(2));
  tm->AddEvent({"UpdateDownload", {"http://127.0.0.1:1/a.txt", "/data/a.txt"}}, Recorder());
  h.Step();
  ASSERT_TRUE(FramesUntil([&] { return h.logs().Contains("no web client"); }));
  trace.clear();

  h.Advance(2.0);  // the download's stopwatch started with the job
  // 10 * 1024 bytes are 10 KB, and over the 2 seconds just advanced that gives 5.00 kb/s.
  tm->dpHandler(10 * 1024);
  h.engine().Step();
  tm->dfHandler();
  // With zero elapsed time 1 KB reads as 1000.00 kb/s, the figure that 0.001 s would give, so the
  // result stays finite. The completion and this progress wait for the same frame and come out in
  // call order.
  tm->dpHandler(1024);  // the stopwatch was reset: no time has passed
  h.engine().Step();
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "report UpdateProgress 5.00 kb/s",
                       "DownloadFileSpeed 5.00 kb/s",
                       "UPDATE_DOWNLOAD_SPEED 5.00 kb/s",
                       "report UpdateDownload /data/a.txt",
                       "report UpdateProgress 1000.00 kb/s",
                       "DownloadFileSpeed 1000.00 kb/s",
                       "UPDATE_DOWNLOAD_SPEED 1000.00 kb/s",
                   }));
}

TEST_F(ThreadManagerTest, AJobPastTheQueueCapIsRefusedWithAnErrorLine) {
  tm->SetJobIntervalForTests(std::chrono::seconds(60));  // nothing leaves the queue
  // No frame is stepped here, so the worker has not begun either. Job 1024 is still accepted and
  // job 1025 is the first refused.
  for (size_t i = 0; i < ThreadManager::kMaxQueuedJobs; ++i)
    tm->AddEvent({"UpdateExtract", {}}, nullptr);
  EXPECT_FALSE(h.logs().Contains("refused"));
  tm->AddEvent({"UpdateExtract", {}}, nullptr);
  EXPECT_TRUE(h.logs().Contains(
      "ThreadManager: 1024 jobs are waiting, the job \"UpdateExtract\" is refused"));
}

TEST_F(ThreadManagerTest, DestructionStopsTheWorkerAndDropsWhatIsQueued) {
  // A long pause: the destruction must not wait it out.
  tm->SetJobIntervalForTests(std::chrono::seconds(60));
  for (int i = 0; i < 3; ++i) tm->AddEvent({"UpdateExtract", {}}, Recorder());
  h.Step();
  // The first job runs without waiting for the interval, so one report means that two jobs are
  // still queued.
  ASSERT_TRUE(FramesUntil([&] { return trace.size() == 1; }));
  auto progress = tm->dpHandler;  // what a client would still hold
  h.scene().Destroy(host);
  auto before = std::chrono::steady_clock::now();
  h.Step();
  // Thirty seconds is half the job interval, so a shutdown that slept through the pause would fail
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
  progress(1);  // a report after the manager is gone is dropped
  h.Step(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"report UpdateDownload nil"}));
}

}  // namespace
