/*
 * Tests DownloadManager against a test HTTP server, checking both the files on disk and the
 * messages it broadcasts. A test sets up the server's answers, opens a run with BeginDownload,
 * starts a file or a list, and steps the engine until messages or files show the outcome. Heard
 * records the broadcasts for comparison. The fixture's tests move the HTTP clock by hand, so retry
 * delays and speed intervals pass without real waiting; the paced test at the end runs on real
 * time.
 */
#include "startup/DownloadManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "core/Messenger.h"
#include "core/Util.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/TextFile.h"
#include "startup/GameManager.h"
#include "startup/StartupTexts.h"
#include "tests/fixtures/HttpTestServer.h"
#include "tests/fixtures/ManualHttpClock.h"
#include "tests/fixtures/ShellHarness.h"
#include "tests/fixtures/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Answer = fixtures::HttpTestServer::Answer;

// Makes repeatable test bytes. The i / 257 term keeps the content from repeating every 256 bytes,
// so a block written at the wrong offset shows: byte 1 is 31, but byte 257 is 31 + 1 = 32.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 257) & 0xff);
  return bytes;
}

// The download messages as "name:payload", runs of byte counts as one "size:<last>".
class Heard : public engine::Lifetime {
 public:
  Heard() {
    Listen<std::string>("DownloadFileUpdate", "update");
    Listen<std::string>("UpdateDownload", "written");
    Messenger::AddListener("DownloadFileSizeChange",
                           Callback<uint64_t>::Bind(*this, "size", [this](uint64_t n) {
                             sizes.push_back(n);
                             // A size message opens a new line only if the last line isn't one
                             // already, then overwrites it. How many size messages arrive depends
                             // on how the bytes come in, so `lines` keeps just the last of a run
                             // and stays comparable, while `sizes` keeps each one.
                             if (lines.empty() || lines.back().rfind("size:", 0) != 0)
                               lines.emplace_back();
                             lines.back() = "size:" + std::to_string(n);
                           }));
    Messenger::AddListener("DownloadFileSpeed", Callback<std::string>::Bind(
                                                    *this, "speed", [this](const std::string& s) {
                                                      // Speeds are kept out of `lines` because they depend
                                                      // on timing and would upset the exact comparisons.
                                                      speeds.push_back(s);
                                                    }));
  }
  Lines lines;
  Lines speeds;
  std::vector<uint64_t> sizes;

 private:
  template <class T>
  void Listen(const char* name, const char* tag) {
    Messenger::AddListener(name, Callback<T>::Bind(*this, name, [this, tag](const T& text) {
                             lines.push_back(std::string(tag) + ":" + text);
                           }));
  }
};

// Members are built in declaration order, so the manager already exists when the constructor body
// installs the HTTP options; that still comes before a test starts its first download.
// GameManager's state is static, so it is reset on both sides of each test.
class DownloadManagerTest : public ::testing::Test {
 public:
  DownloadManagerTest() {
    Norvane::GameManager::ResetForTests();
    Norvane::GameManager::allLanguages = StartupTexts::ForLanguage(10);
    engine::http::HttpServiceOptions options;
    options.clock = clock;
    h.engine().SetHttpOptions(options);
  }
  ~DownloadManagerTest() override { Norvane::GameManager::ResetForTests(); }

  std::string Url(const std::string& name) const { return server.Url("/" + name); }
  std::string File(const std::string& name) const { return (dir_.path() / name).string(); }
  // Moves the HTTP clock and the engine by the same dt, so timeouts and frames agree. The real
  // sleep gives the server time to answer, which advancing a manual clock can't do.
  void Step(double dt = 1.0 / 30.0) {
    clock->Advance(std::chrono::nanoseconds(static_cast<int64_t>(dt * 1e9)));
    h.Step(1, dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Steps until nothing is in flight (bounded).
  void Settle(int frames = 3000) {
    for (int i = 0; i < frames && downloads.IsDownloading(); ++i) Step();
    // One more frame after the last download, for whatever is delivered only on a following step.
    Step();
  }
  // The announcement carries the MD5 of the target path, not of the file's contents.
  static std::string Announced(const std::string& file) {
    return "update:update file：" + Util::md5(file);
  }
  // Lists the ".part" files still in the download folder. Tests expect none after a run, whether
  // it succeeded, failed or was stopped.
  Lines StagedLeft() const {
    Lines out;
    for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
      if (e.path().extension() == ".part") out.push_back(e.path().filename().string());
    return out;
  }

  fixtures::TempDir dir_{"downloads-"};
  std::shared_ptr<fixtures::ManualHttpClock> clock = std::make_shared<fixtures::ManualHttpClock>();
  fixtures::HttpTestServer server;
  fixtures::ShellHarness h;
  DownloadManager& downloads =
      h.scene().CreateObject("GameManager").AddComponent<DownloadManager>();
  Heard heard;
};

TEST_F(DownloadManagerTest, AListChainsItsFilesAndReportsEachOne) {
  const std::string big = Pattern(20000);
  server.ServeBytes("/big", big);
  server.ServeChunked("/small", "tiny!");
  downloads.BeginDownload();
  downloads.DownloadFileList({{File("big.bin"), Url("big"), "20000", std::nullopt},
                              {File("small.txt"), Url("small"), "5", std::nullopt}});
  // Waits for the last file's message, not for an idle manager, and gives up after 2000 frames. If
  // nothing has been announced by now, the loop ends at once and the comparison below fails.
  for (int i = 0;
       i < 2000 && !heard.lines.empty() && heard.lines.back() != "written:" + File("small.txt");
       ++i)
    Step();
  EXPECT_EQ(heard.lines,
            (Lines{Announced(File("big.bin")), "size:20000", "written:" + File("big.bin"),
                   Announced(File("small.txt")), "size:5", "written:" + File("small.txt")}));
  EXPECT_EQ(engine::io::ReadFileBytes(File("big.bin")), big);
  EXPECT_EQ(engine::io::ReadFileBytes(File("small.txt")), "tiny!");
  // At most one read buffer per size message; the counters are those of the last file.
  EXPECT_GE(heard.sizes.size(), 20000 / DownloadManager::BufferSize + 2);
  EXPECT_EQ(downloads.GetBytesReceived(), 5);
  EXPECT_EQ(downloads.GetTotalBytesToReceive(), 0);  // chunked: no length announced
  EXPECT_EQ(StagedLeft(), Lines{});
  EXPECT_EQ(h.logs().Messages(engine::LogType::Error), Lines{});
}

// Each row spoils the first of two files in its own way, and the second must then never be
// requested. The entries carry no expected size or hash, so an existing target is an error here,
// and an empty body ends the chain without a message or an error.
TEST_F(DownloadManagerTest, AFailedDownloadLogsItsErrorAndStopsTheChain) {
  struct Row {
    const char* name;
    std::function<void(DownloadManagerTest&)> setUp;
    bool run;
    const char* error;  // "" for none
  };
  const Row rows[] = {
      {"the target exists",
       [](DownloadManagerTest& t) { engine::io::WriteFile(t.File("a"), "mine"); }, true,
       "File exists"},
      {"an error status", [](DownloadManagerTest& t) { t.server.ServeError("/a", 404); }, true,
       "HTTP status 404"},
      {"a body cut short, every attempt",
       [](DownloadManagerTest& t) { t.server.ServeTruncated("/a", Pattern(5000), 1000); }, true,
       "failed: "},
      {"no run", [](DownloadManagerTest&) {}, false, "no download run is open"},
      {"an empty body: nothing written, nothing said",
       [](DownloadManagerTest& t) { t.server.ServeBytes("/a", ""); }, true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(dir_.path());
    fs::create_directories(dir_.path());
    server.ServeBytes("/a", "fresh");
    server.ServeBytes("/b", "second");
    // Runs after the default answers are set, so a row can replace the one for /a.
    row.setUp(*this);
    // The server's counters run on across rows, so the check compares with the count from before
    // this row.
    const int before = server.RequestCount("/b");
    h.logs().Clear();
    heard.lines.clear();
    if (row.run) downloads.BeginDownload();
    downloads.DownloadFileList(
        {{File("a"), Url("a"), "5", std::nullopt}, {File("b"), Url("b"), "6", std::nullopt}});
    Settle();
    // The first file is announced in each row, even when no run is open.
    EXPECT_FALSE(heard.lines.empty());
    EXPECT_FALSE(std::count_if(heard.lines.begin(), heard.lines.end(),
                               [](const std::string& l) { return l.rfind("written:", 0) == 0; }));
    EXPECT_EQ(server.RequestCount("/b"), before);  // the chain stopped at the first file
    EXPECT_FALSE(fs::exists(File("b")));
    Lines errors = h.logs().Messages(engine::LogType::Error);
    if (*row.error == '\0') {
      EXPECT_EQ(errors, Lines{});
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
      EXPECT_EQ(errors[0].rfind("download of \"" + Url("a") + "\" failed: ", 0), 0u) << errors[0];
      EXPECT_TRUE(downloads.HasRunFailed(downloads.run()));
    }
    if (fs::exists(File("a"))) {
      EXPECT_EQ(engine::io::ReadFileBytes(File("a")), "mine");
    }
    EXPECT_EQ(StagedLeft(), Lines{});
    downloads.StopDownload();
  }
}

// The server sends 100 bytes and then stalls, which keeps the first download in flight while the
// second is refused. The refusal names the file already under way, slow.bin, not the one that was
// asked for.
TEST_F(DownloadManagerTest, OneDownloadAtATimeAndAStoppedRunDeliversNothing) {
  server.ServeStallInBody("/slow", Pattern(5000), 100);
  downloads.BeginDownload();
  const uint64_t first = downloads.run();
  downloads.DownloadFile(Url("slow"), File("slow.bin"));
  downloads.DownloadFile(Url("slow"), File("other.bin"));
  EXPECT_EQ(h.logs().Messages(engine::LogType::Error),
            Lines{"DownloadFile refused: a download is in flight: \"" + File("slow.bin") + "\""});
  ASSERT_TRUE(server.WaitForStalled(1));
  for (int i = 0; i < 20 && heard.sizes.empty(); ++i) Step();
  EXPECT_EQ(heard.sizes.back(), 100u);

  // The run is stopped before the server lets go, so the remaining bytes arrive, if at all, for a
  // run that is over. They must produce no file, no ".part" remainder and no message.
  downloads.StopDownload();
  EXPECT_TRUE(downloads.HasRunFailed(first));
  server.ReleaseStalls();
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_FALSE(fs::exists(File("slow.bin")));
  EXPECT_EQ(StagedLeft(), Lines{});
  EXPECT_EQ(std::count(heard.lines.begin(), heard.lines.end(), "written:" + File("slow.bin")), 0);

  // The next run starts afresh; the old one stays over.
  server.ServeBytes("/slow", "done");
  downloads.BeginDownload();
  EXPECT_NE(downloads.run(), first);
  EXPECT_TRUE(downloads.HasRunFailed(first));
  downloads.DownloadFile(Url("slow"), File("slow.bin"));
  for (int i = 0; i < 2000 && !fs::exists(File("slow.bin")); ++i) Step();
  EXPECT_EQ(engine::io::ReadFileBytes(File("slow.bin")), "done");
}

// With an expected size and MD5 given, an existing file is no error: it is replaced once the new
// bytes match, and otherwise keeps its old contents. Wrong bytes, a short body and a 503 are
// retried, up to four requests in total. A body announced as longer than listed, 3001 bytes
// against 3000, is refused after one request, since its headers already rule it out.
TEST_F(DownloadManagerTest, AVerifiedFileReplacesTheOldOneOnlyWhenItsBytesAreRight) {
  const std::string good = Pattern(3000);
  const std::string md5 = Util::md5(good);
  std::string upper = md5;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Row {
    const char* name;
    std::vector<Answer> answers;
    ExpectedFile expected;
    bool replaced;
    int requests;
  };
  std::string wrong = good;
  // Changes one bit and keeps the length, so only the MD5 can reveal the difference.
  wrong[100] ^= 1;
  const Row rows[] = {
      {"right at once", {Answer::Bytes(good)}, {3000, md5}, true, 1},
      {"the MD5 listed in upper case", {Answer::Bytes(good)}, {3000, upper}, true, 1},
      {"wrong bytes, then right",
       {Answer::Bytes(wrong), Answer::Bytes(good)},
       {3000, md5},
       true,
       2},
      {"cut short, then right",
       {Answer::Truncated(good, 1000), Answer::Bytes(good)},
       {3000, md5},
       true,
       2},
      {"a server error, then right",
       {Answer::Error(503), Answer::Bytes(good)},
       {3000, md5},
       true,
       2},
      {"wrong bytes every time: three retries", {Answer::Bytes(wrong)}, {3000, md5}, false, 4},
      {"longer than listed: refused at the headers",
       {Answer::Bytes(good + "x")},
       {3000, md5},
       false,
       1},
      {"an empty file is a file too", {Answer::Bytes("")}, {0, Util::md5("")}, true, 1},
  };
  int done = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own path, so its answers start from the first one and its request count
    // starts at zero.
    const std::string path = "/v" + std::to_string(done++);
    server.ServeInTurn(path, row.answers);
    engine::io::WriteFile(File("v.bin"), "old");
    h.logs().Clear();
    heard.lines.clear();
    downloads.BeginDownload();
    downloads.DownloadFileList({{File("v.bin"), Url(path.substr(1)), "3000", row.expected}});
    for (int i = 0; i < 3000 && !downloads.HasRunFailed(downloads.run()) &&
                    (heard.lines.empty() || heard.lines.back().rfind("written:", 0) != 0);
         ++i)
      Step(0.25);  // the retries' back-off passes on the HTTP clock
    EXPECT_EQ(server.RequestCount(path), row.requests);
    EXPECT_EQ(engine::io::ReadFileBytes(File("v.bin")),
              row.replaced ? (row.expected.size ? good : "") : "old");
    // A retry that later succeeds logs no error; only the final failure does, and just once.
    EXPECT_EQ(h.logs().Messages(engine::LogType::Error).size(), row.replaced ? 0u : 1u);
    EXPECT_EQ(StagedLeft(), Lines{});
    downloads.StopDownload();
  }
}

// Speed is bytes / 1024 per second, so 12800 bytes in 1000 ms give 12.50 kb/s. The unit changes
// only above 1024: 1048576 bytes in a second still show 1024.00 kb/s, while eleven more make about
// 1024.01 and show as 1.00 m/s. A zero duration counts as 1 ms, which avoids a division by zero.
TEST_F(DownloadManagerTest, SpeedAndCounters) {
  struct Row {
    uint64_t bytes;
    double ms;
    const char* text;
  };
  const Row rows[] = {
      {12800, 1000, "12.50 kb/s"},
      {1024 * 1024, 1000, "1024.00 kb/s"},  // exactly 1024: still kilobytes
      {1024 * 1024 + 11, 1000, "1.00 m/s"},
      {3 * 1024 * 1024, 2000, "1.50 m/s"},
      {1024, 0, "1000.00 kb/s"},  // no time passed: over 1 ms
      {0, 500, "0.00 kb/s"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(DownloadManager::SpeedText(row.bytes, row.ms), row.text)
        << row.bytes << " " << row.ms;

  // Scripts read the low 32 bits, signed.
  downloads.downloadProgress.bytesReceived = (uint64_t{1} << 32) + 5;
  // 3 * 2^31 is 2^32 + 2^31. The low 32 bits hold just 2^31, the sign bit, which reads as
  // INT32_MIN. In the same way 2^32 + 5 reads as 5.
  downloads.downloadProgress.totalBytesToReceive = uint64_t{3} << 31;
  EXPECT_EQ(downloads.GetBytesReceived(), 5);
  EXPECT_EQ(downloads.GetTotalBytesToReceive(), INT32_MIN);
}

// The body trickles in so that the download spans many frames of 0.1 s on the manual clock. The
// first report must come after 0.5 s, so the sixth frame, at 0.6 s, is the earliest that passes,
// and later reports must also lie more than half a second apart.
TEST_F(DownloadManagerTest, SpeedIsToldAtMostTwiceASecondFromHalfASecondIn) {
  server.Serve("/drip", Answer::Drip(Pattern(60), std::chrono::milliseconds(3)));
  downloads.BeginDownload();
  downloads.DownloadFile(Url("drip"), File("drip.bin"));
  double now = 0;
  std::vector<double> told;
  for (int i = 0; i < 3000 && !fs::exists(File("drip.bin")); ++i) {
    const size_t before = heard.speeds.size();
    Step(0.1);
    now += 0.1;
    if (heard.speeds.size() > before) told.push_back(now);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(fs::exists(File("drip.bin")));
  // At least two reports are needed, or the loop over the gaps would check nothing.
  ASSERT_GE(told.size(), 2u);
  EXPECT_GT(told.front(), 0.5);
  for (size_t i = 1; i < told.size(); ++i) EXPECT_GT(told[i] - told[i - 1], 0.5);
  for (const std::string& speed : heard.speeds) EXPECT_TRUE(speed.ends_with(" kb/s")) << speed;
}

// The loop of a player's shell: frames on the real clock at a fixed interval, the engine's
// wait between them. Answers are served during the wait, so a list of small files takes far
// fewer frames than it has files (each would otherwise cost at least one).
TEST(PacedDownloadTest, AListOfSmallFilesNeedsFarFewerFramesThanFiles) {
  constexpr int kFiles = 50;
  Norvane::GameManager::ResetForTests();
  Norvane::GameManager::allLanguages = StartupTexts::ForLanguage(10);
  fixtures::TempDir dir("paced-downloads-");
  fixtures::HttpTestServer server;
  fixtures::ShellHarness h(engine::Clock::Mode::Real);
  DownloadManager& downloads =
      h.scene().CreateObject("GameManager").AddComponent<DownloadManager>();
  Heard heard;
  std::vector<DownloadEntry> list;
  Lines written;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = fmt::format("f{}.bin", i);
    // Sizes run from 500 to 549 bytes, so no two files are alike and a mix-up between them would
    // show.
    const std::string bytes = Pattern(500 + static_cast<size_t>(i));
    server.ServeBytes("/" + name, bytes);
    const std::string file = (dir.path() / name).string();
    list.push_back({file, server.Url("/" + name), std::to_string(bytes.size()),
                    ExpectedFile{bytes.size(), Util::md5(bytes)}});
    written.push_back("written:" + file);
  }
  downloads.BeginDownload();
  const uint64_t run = downloads.run();
  downloads.DownloadFileList(list);
  int frames = 0;
  auto next = std::chrono::steady_clock::now();
  for (; frames < 1000 && downloads.IsDownloading(); ++frames) {
    // Deadlines are counted from the previous deadline, not from the current time, so a slow frame
    // doesn't push back those after it.
    next += std::chrono::milliseconds(50);
    h.engine().WaitForNextFrame(next);
    h.engine().Step();
  }
  ASSERT_FALSE(downloads.IsDownloading());
  EXPECT_FALSE(downloads.HasRunFailed(run));
  // Fewer than 25 frames for 50 files is possible only if the chain moves on to further files
  // between frames. Starting one file per frame would take at least 50.
  EXPECT_LT(frames, kFiles / 2);
  Lines heardWritten;
  for (const std::string& line : heard.lines)
    if (line.starts_with("written:")) heardWritten.push_back(line);
  // Messages must come in list order, one for each file.
  EXPECT_EQ(heardWritten, written);
  for (int i = 0; i < kFiles; ++i)
    EXPECT_EQ(engine::io::ReadFileBytes(dir.path() / fmt::format("f{}.bin", i)),
              Pattern(500 + static_cast<size_t>(i)));
  downloads.StopDownload();
  Norvane::GameManager::ResetForTests();
}

}  // namespace
