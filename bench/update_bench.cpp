// The model update as a player's shell runs it: frames on the real clock, paced at 30 a
// second with the engine's wait between them, against the command-line tools doing the
// same job:
//   a. an update of a model of 2,000 files (100 MB) from the devserver's resource server on
//      loopback (list fetched, compared, every file downloaded and verified, list and version
//      written), against one `curl -K` fetching the same URLs into files, then `md5sum -c`;
//   b. the comparison of a 20,000-line list with a data folder that is up to date (every
//      file read for its MD5), per file, against `md5sum -c` of the same list;
//   c. the parse and comparison of a 100,000-line list (about 8 MB) whose files are all
//      missing, so no MD5 is computed: the whole time and the longest frame.
// Each job runs once as a warm-up, then once measured, after a `sync` so that no run writes
// out what an earlier one left dirty. The update ends with its own flush to disk (the model is
// recorded as current only once its files are there), so (a) also shows the tools followed by
// `sync -f`.
//
// usage: update_bench [a] [b] [c]   (all three when none is named)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <unistd.h>

#include "core/AppConst.h"
#include "core/Messenger.h"
#include "core/ServiceContext.h"
#include "core/TimerManager.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/io/AtomicFile.h"
#include "engine/scene/Component.h"
#include "startup/DownloadManager.h"
#include "startup/GameManager.h"
#include "startup/ModelDiff.h"
#include "startup/VersionManager.h"
#include "tools/devserver/ResourceServer.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int kFramesPerSecond = 30;

double Seconds(SteadyClock::duration d) { return std::chrono::duration<double>(d).count(); }

void ResetStatics() {
  Norvane::AppConst::ResetForTests();
  Messenger::ResetForTests();
  ServiceContext::ResetForTests();
  Util::ResetForTests();
  TimerManager::ResetForTests();
  Norvane::GameManager::ResetForTests();
}

// A folder under the system's temporary folder, removed with everything in it.
class BenchDir {
 public:
  BenchDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("update-bench-" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// `count` files of `size` random bytes under `root`, named by `pathOf`; returns the list
// ("path|md5|size" lines) and writes `md5sum -c`'s list of them beside it.
std::string WriteFiles(const fs::path& root, int count, size_t size,
                       const std::function<std::string(int)>& pathOf, const fs::path& md5List) {
  std::mt19937 random(11);
  std::string bytes(size, '\0');
  std::string list;
  std::string sums;
  for (int i = 0; i < count; ++i) {
    for (char& c : bytes) c = static_cast<char>(random());
    const std::string path = pathOf(i);
    fs::create_directories((root / path).parent_path());
    engine::io::WriteFile(root / path, bytes);
    const std::string md5 = Util::md5(bytes);
    list += fmt::format("{}|{}|{}\n", path, md5, size);
    sums += fmt::format("{}  {}\n", md5, path);
  }
  engine::io::WriteFile(md5List, sums);
  return list;
}

// Seconds a shell command takes, or a negative number when it fails.
double TimeCommand(const std::string& command) {
  const auto start = SteadyClock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "update_bench: failed: %s\n", command.c_str());
    return -1;
  }
  return Seconds(SteadyClock::now() - start);
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

struct Host : engine::Component {};

// One start of the shell on a real clock with the data folder under `persistent`; counts
// the errors it logs.
class Shell {
 public:
  explicit Shell(const fs::path& persistent) {
    ResetStatics();
    engine_.device().persistentDataPath = persistent.string();
    Util::AttachEngine(&engine_);
    engine_.log().AddSink([this](const engine::LogEntry& entry) {
      if (entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception) {
        if (errors_++ == 0) std::fprintf(stderr, "update_bench: %s\n", entry.message.c_str());
      }
    });
  }
  ~Shell() {
    engine_.Shutdown();
    Util::AttachEngine(nullptr);
    ResetStatics();
  }
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  engine::Engine& engine() { return engine_; }
  int errors() const { return errors_; }

 private:
  engine::Engine engine_{engine::Clock::Mode::Real};
  int errors_ = 0;
};

struct PacedRun {
  double seconds = -1;  // negative: not done within the limit
  double longestFrame = 0;
  int frames = 0;
};

// Runs `begin` (a routine's first step runs inside the call that starts it), then frames as
// gameshell's loop runs them until `done` holds after a frame.
PacedRun RunPaced(engine::Engine& engine, const std::function<void()>& begin,
                  const std::function<bool()>& done, double limitSeconds = 300) {
  const auto interval = std::chrono::nanoseconds(1'000'000'000 / kFramesPerSecond);
  const auto start = SteadyClock::now();
  auto next = start;
  PacedRun run;
  begin();
  run.longestFrame = Seconds(SteadyClock::now() - start);
  while (!done()) {
    if (Seconds(SteadyClock::now() - start) > limitSeconds) return run;
    next += interval;
    engine.WaitForNextFrame(next);
    if (SteadyClock::now() > next + std::chrono::seconds(1)) next = SteadyClock::now();
    const auto begun = SteadyClock::now();
    engine.Step();
    run.longestFrame = std::max(run.longestFrame, Seconds(SteadyClock::now() - begun));
    ++run.frames;
  }
  run.seconds = Seconds(SteadyClock::now() - start);
  return run;
}

// ---- a. the update of a model --------------------------------------------------------------

constexpr int kUpdateFiles = 2000;
constexpr size_t kUpdateFileSize = 50'000;  // 2,000 x 50 kB = 100 MB

// Grouped by folder, as shellpack's sorted lists are.
std::string UpdatePath(int i) { return fmt::format("extra/d{:02}/f{:04}.bin", i / 50, i); }

// The whole update of "extra" into an empty model folder, and where its time went.
struct UpdateTimes {
  double total = -1;  // negative: it did not complete
  double diff = 0;    // until the first download starts
  double files = 0;   // until every file is in place
};

UpdateTimes UpdateOnce(const fs::path& persistent, const std::string& webUrl) {
  std::error_code ec;
  fs::remove_all(persistent, ec);
  fs::create_directories(persistent);
  ::sync();  // the dirty pages of earlier steps are not this run's to write
  Shell shell(persistent);
  Norvane::AppConst::SetWebUrl(webUrl);
  engine::SceneObject& managers = shell.engine().scene().CreateObject("GameManager");
  DownloadManager& downloads = managers.AddComponent<DownloadManager>();
  VersionManager& versions = managers.AddComponent<VersionManager>();
  versions.downloadManager = engine::Ref<DownloadManager>(downloads);
  UpdateTimes times;
  const auto start = SteadyClock::now();
  const PacedRun run = RunPaced(
      shell.engine(), [&] { versions.UpdateVersion("extra", INT32_MAX); },
      [&] {
        const double now = Seconds(SteadyClock::now() - start);
        if (times.diff == 0 && downloads.IsDownloading()) times.diff = now;
        if (times.files == 0 && versions.downloadFiles.size() == kUpdateFiles) times.files = now;
        return versions.updateState() == VersionManager::UpdateState::Idle;
      });
  const fs::path data = persistent / "brakkor";
  if (run.seconds < 0 || shell.errors() > 0 || !fs::exists(data / "extra/files.txt") ||
      fs::file_size(data / UpdatePath(kUpdateFiles - 1), ec) != kUpdateFileSize) {
    std::fprintf(stderr, "update_bench: the update did not complete\n");
    return times;
  }
  times.total = run.seconds;
  return times;
}

bool BenchUpdate() {
  BenchDir dir;
  const fs::path served = dir.path() / "served";
  const fs::path md5List = dir.path() / "md5s.txt";
  const std::string list = WriteFiles(served, kUpdateFiles, kUpdateFileSize, UpdatePath, md5List);
  engine::io::WriteFile(served / "extra/files.txt", list);
  devserver::ResourceServer server(served, "127.0.0.1", 0, {}, [](const std::string&) {});
  const std::string webUrl = fmt::format("http://127.0.0.1:{}/", server.port());

  std::string config;
  for (int i = 0; i < kUpdateFiles; ++i)
    config += fmt::format("url = \"{}ApkRes/StreamingAssets/{}\"\noutput = \"{}\"\n", webUrl,
                          UpdatePath(i), UpdatePath(i));
  engine::io::WriteFile(dir.path() / "curl.txt", config);
  const fs::path fetched = dir.path() / "fetched";
  const std::string curl =
      fmt::format("cd {0} && curl -s -f --create-dirs -K {1} && md5sum -c --quiet {2}",
                  Quoted(fetched), Quoted(dir.path() / "curl.txt"), Quoted(md5List));
  auto curlOnce = [&](const std::string& command) {
    std::error_code ec;
    fs::remove_all(fetched, ec);
    fs::create_directories(fetched);
    ::sync();
    return TimeCommand(command);
  };
  // The shell makes sure everything reached the disk before it records the model as current.
  const std::string curlSynced = curl + " && sync -f .";

  const fs::path persistent = dir.path() / "persistent";
  if (curlOnce(curl) < 0 || UpdateOnce(persistent, webUrl).total < 0) return false;  // warm-up
  const double tools = curlOnce(curl);
  const double toolsSynced = curlOnce(curlSynced);
  const UpdateTimes shell = UpdateOnce(persistent, webUrl);
  if (tools < 0 || toolsSynced < 0 || shell.total < 0) return false;
  std::printf("a. update of a model of %d files, %zu MB, from loopback, one run\n", kUpdateFiles,
              kUpdateFiles * kUpdateFileSize / 1'000'000);
  std::printf("  curl -K + md5sum -c        %7.3f s\n", tools);
  std::printf("  the same + sync -f         %7.3f s\n", toolsSynced);
  std::printf("  shell, 30 frames/s         %7.3f s  %.2fx (goal 1.25x), %.2fx the synced tools\n",
              shell.total, shell.total / tools, shell.total / toolsSynced);
  std::printf("    list fetched and compared %6.3f s, files in place %6.3f s, completed %6.3f s\n",
              shell.diff, shell.files - shell.diff, shell.total - shell.files);
  return true;
}

// ---- b and c. the comparison ---------------------------------------------------------------

// Compares `list` with the data folder under `persistent`, frames paced.
PacedRun CompareOnce(const fs::path& persistent, const std::string& list, size_t expectPending) {
  ::sync();
  Shell shell(persistent);
  Norvane::AppConst::SetWebUrl("http://127.0.0.1:1/");
  Host& host = shell.engine().scene().CreateObject("host").AddComponent<Host>();
  auto diff = std::make_shared<ModelDiff>(host, "common");
  engine::RoutineHandle routine;
  std::string text = list;  // the shell moves the fetched text in
  PacedRun run = RunPaced(
      shell.engine(),
      [&] { routine = host.StartRoutine(ModelDiff::Compare(diff, std::move(text))); },
      [&] { return !shell.engine().routines().IsRunning(routine); });
  if (run.seconds >= 0 &&
      (!diff->succeeded() || diff->pending().size() != expectPending || shell.errors() > 0)) {
    std::fprintf(stderr, "update_bench: the comparison found %zu pending, expected %zu\n",
                 diff->pending().size(), expectPending);
    run.seconds = -1;
  }
  return run;
}

constexpr int kUpToDateFiles = 20'000;
constexpr size_t kUpToDateFileSize = 4096;

bool BenchUpToDate() {
  BenchDir dir;
  const fs::path persistent = dir.path() / "persistent";
  const fs::path data = persistent / "brakkor";
  const fs::path md5List = dir.path() / "md5s.txt";
  const std::string list = WriteFiles(
      data, kUpToDateFiles, kUpToDateFileSize,
      [](int i) { return fmt::format("common/d{:03}/f{:05}.bin", i / 200, i); }, md5List);
  const std::string md5sum =
      fmt::format("cd {} && md5sum -c --quiet {}", Quoted(data), Quoted(md5List));
  if (TimeCommand(md5sum) < 0 || CompareOnce(persistent, list, 0).seconds < 0) return false;
  const double tools = TimeCommand(md5sum);
  const PacedRun shell = CompareOnce(persistent, list, 0);
  if (tools < 0 || shell.seconds < 0) return false;
  const double perFile = 1e6 / kUpToDateFiles;
  std::printf("b. comparison of a %d-line list with an up-to-date folder (%zu-byte files)\n",
              kUpToDateFiles, kUpToDateFileSize);
  std::printf("  md5sum -c                %7.3f s  %6.1f us a file\n", tools, tools * perFile);
  std::printf("  shell, 30 frames/s       %7.3f s  %6.1f us a file  %.2fx (goal 1.2x)\n",
              shell.seconds, shell.seconds * perFile, shell.seconds / tools);
  std::printf("  longest frame            %7.3f s\n", shell.longestFrame);
  return true;
}

constexpr int kListLines = 100'000;

bool BenchLargeList() {
  BenchDir dir;
  std::mt19937 random(5);
  std::string list;
  for (int i = 0; i < kListLines; ++i) {
    std::string md5;
    for (int d = 0; d < 32; ++d) md5 += "0123456789abcdef"[random() % 16];
    list += fmt::format("common/content/folder{:03}/file_{:07}_{:08x}.bin|{}|{}\n", i / 200, i,
                        random(), md5, 1000 + random() % 900000);
  }
  const fs::path persistent = dir.path() / "persistent";
  if (CompareOnce(persistent, list, kListLines).seconds < 0) return false;  // warm-up
  const PacedRun shell = CompareOnce(persistent, list, kListLines);
  if (shell.seconds < 0) return false;
  std::printf("c. parse and comparison of a %d-line list (%.1f MB), every file missing\n",
              kListLines, static_cast<double>(list.size()) / 1e6);
  std::printf("  shell, 30 frames/s       %7.3f s  (goal under 0.2 s)\n", shell.seconds);
  std::printf("  longest frame            %7.3f s  (slice %.1f s), %d frames\n", shell.longestFrame,
              ModelDiff::kSliceSeconds, shell.frames);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::set<std::string> chosen(argv + 1, argv + argc);
  for (const std::string& name : chosen) {
    if (name != "a" && name != "b" && name != "c") {
      std::fprintf(stderr, "usage: update_bench [a] [b] [c]\n");
      return 2;
    }
  }
  auto wanted = [&](const char* name) { return chosen.empty() || chosen.contains(name); };
  if (wanted("a") && !BenchUpdate()) return 1;
  if (wanted("b") && !BenchUpToDate()) return 1;
  if (wanted("c") && !BenchLargeList()) return 1;
  return 0;
}
