#include "startup/ModelDiff.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/TextFile.h"
#include "engine/scene/Component.h"
#include "tests/fixtures/ShellHarness.h"
#include "tests/fixtures/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct Host : engine::Component {};

class ModelDiffTest : public ::testing::Test {
 public:
  ModelDiffTest() {
    h.engine().device().persistentDataPath = (dir_.path() / "persistent").string();
    Norvane::AppConst::SetWebUrl("http://res.example/");
    fs::create_directories(data);
  }

  void Put(const std::string& path, const std::string& bytes) {
    fs::create_directories((data / path).parent_path());
    engine::io::WriteFile(data / path, bytes);
  }

  // Compares `list` with the data folder; the diff, once its routine has ended.
  std::shared_ptr<ModelDiff> Compare(const std::string& list) {
    auto diff = std::make_shared<ModelDiff>(host, "common");
    engine::RoutineHandle routine = host.StartRoutine(ModelDiff::Compare(diff, list));
    for (int i = 0; i < 100 && h.engine().routines().IsRunning(routine); ++i) h.Step();
    EXPECT_FALSE(h.engine().routines().IsRunning(routine));
    return diff;
  }

  static Lines PendingOf(ModelDiff& diff) {
    Lines out;
    for (const auto& [path, file] : diff.pending().entries())
      out.push_back(path + " " + file.url + " " + file.size);
    return out;
  }

  fixtures::TempDir dir_{"model-diff-"};
  fixtures::ShellHarness h;
  Host& host = h.scene().CreateObject("host").AddComponent<Host>();
  fs::path data = dir_.path() / "persistent/brakkor";
  const std::string root = "http://res.example/ApkRes/StreamingAssets/";
};

TEST_F(ModelDiffTest, ListedFilesThatDifferOrAreMissingArePendingAndNothingIsDeleted) {
  const std::string a = Util::md5("A"), b = Util::md5("new"), c = Util::md5("C");
  struct Row {
    const char* name;
    std::function<void(ModelDiffTest&)> local;
    std::string list;
    Lines pending;  // "local url size"
    Lines errors;
  };
  const std::string d = fs::path(data).string() + "/";
  const Row rows[] = {
      {"match",
       [](ModelDiffTest& t) { t.Put("Common/a.txt", "A"); },
       "Common/a.txt|" + a + "|1\n",
       {},
       {}},
      {"mismatch: pending, the old file kept",
       [](ModelDiffTest& t) { t.Put("Common/b.txt", "old"); },
       "Common/b.txt|" + b + "|3\n",
       {d + "Common/b.txt " + root + "Common/b.txt 3"},
       {}},
      {"missing",
       [](ModelDiffTest&) {},
       "Common/sub/c.txt|" + c + "|1\n",
       {d + "Common/sub/c.txt " + root + "Common/sub/c.txt 1"},
       {}},
      {"an upper-case MD5 never matches",
       [](ModelDiffTest& t) { t.Put("Common/a.txt", "A"); },
       "Common/a.txt|" +
           [&] {
             std::string up = a;
             for (char& ch : up)
               ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
             return up;
           }() +
           "|1\n",
       {d + "Common/a.txt " + root + "Common/a.txt 1"},
       {}},
      {"CR LF lines: the CR stays in the size text",
       [](ModelDiffTest& t) { t.Put("Common/a.txt", "A"); },
       "Common/a.txt|" + a + "|1\r\nCommon/c.txt|" + c + "|1\r\n\r\n",
       {d + "Common/c.txt " + root + "Common/c.txt 1\r"},
       {}},
      {"blank lines and a trailing blank are skipped",
       [](ModelDiffTest&) {},
       "\n\nCommon/c.txt|" + c + " |1\n  \n",
       {d + "Common/c.txt " + root + "Common/c.txt 1"},
       {}},
      {"a trailing blank in the path: the local path loses it, the URL keeps it",
       [](ModelDiffTest&) {},
       "Common/c.txt |" + c + "|1|extra\n",
       {d + "Common/c.txt " + root + "Common/c.txt%20 1"},
       {}},
      {"a link to a matching file matches",
       [](ModelDiffTest& t) {
         t.Put("Other/a.txt", "A");
         fs::create_directories(t.data / "Common");
         fs::create_symlink(t.data / "Other/a.txt", t.data / "Common/a.txt");
       },
       "Common/a.txt|" + a + "|1\n",
       {},
       {}},
      {"a pipe is never read: replaced",
       [](ModelDiffTest& t) {
         fs::create_directories(t.data / "Common");
         ASSERT_EQ(::mkfifo((t.data / "Common/a.txt").c_str(), 0600), 0);
       },
       "Common/a.txt|" + a + "|1\n",
       {d + "Common/a.txt " + root + "Common/a.txt 1"},
       {}},
      {"files at the top and in a folder met again later",
       [](ModelDiffTest& t) {
         t.Put("a.txt", "A");
         t.Put("Common/a.txt", "A");
       },
       "Common/a.txt|" + a + "|1\na.txt|" + a + "|1\nCommon/c.txt|" + c + "|1\nc.txt|" + c + "|1\n",
       {d + "Common/c.txt " + root + "Common/c.txt 1", d + "c.txt " + root + "c.txt 1"},
       {}},
      {"the same path twice: downloaded once",
       [](ModelDiffTest&) {},
       "Common/c.txt|" + c + "|1\nCommon/c.txt|" + a + "|1\n",
       {d + "Common/c.txt " + root + "Common/c.txt 1"},
       {"localfile key repeat:" + d + "Common/c.txt"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(data);
    fs::create_directories(data);
    row.local(*this);
    h.logs().Clear();
    auto diff = Compare(row.list);
    EXPECT_TRUE(diff->succeeded());
    EXPECT_EQ(PendingOf(*diff), row.pending);
    EXPECT_EQ(h.logs().Messages(engine::LogType::Error), row.errors);
  }
  fs::remove_all(data);
  Put("Common/b.txt", "old");
  Compare("Common/b.txt|" + b + "|3\n");
  EXPECT_EQ(engine::io::ReadFileBytes(data / "Common/b.txt"), "old");
}

TEST_F(ModelDiffTest, OneBadLineRefusesTheWholeListBeforeAnythingIsTouched) {
  const std::string m = Util::md5("x");
  const fs::path sentinel = dir_.path() / "persistent/sentinel.txt";
  struct Row {
    const char* name;
    std::string line;
  };
  const Row rows[] = {
      {"two pieces", "Common/x.txt|" + m},
      {"size not a number", "Common/x.txt|" + m + "|1k"},
      {"negative size", "Common/x.txt|" + m + "|-1"},
      {"MD5 not 32 hex digits", "Common/x.txt|" + m.substr(1) + "|1"},
      {"climbs out of the data folder", "../sentinel.txt|" + m + "|1"},
      {"climbs out further down", "Common/../../sentinel.txt|" + m + "|1"},
      {"absolute", sentinel.string() + "|" + m + "|1"},
      {"backslashes", "Common\\..\\..\\sentinel.txt|" + m + "|1"},
      {"the installed versions", "Version.txt|" + m + "|1"},
      {"the settings", "Config.txt|" + m + "|1"},
      {"a model's list", "common/files.txt|" + m + "|1"},
      {"a staged download", "Common/y.txt.part|" + m + "|1"},
      {"a control character", "Common/x\x1b.txt|" + m + "|1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(data);
    fs::create_directories(data);
    engine::io::WriteFile(sentinel, "keep");
    h.logs().Clear();
    auto diff = Compare("Common/ok/a.txt|" + m + "|1\n" + row.line + "\n");
    EXPECT_FALSE(diff->succeeded());
    EXPECT_TRUE(diff->pending().empty());
    EXPECT_EQ(h.logs().Messages(engine::LogType::Error),
              Lines{"common/files.txt line 2 refused: " + engine::io::Quoted(row.line)});
    EXPECT_EQ(engine::io::ReadFileBytes(sentinel), "keep");
    EXPECT_FALSE(fs::exists(data / "Common/ok"));  // not even a folder was made
  }
}

TEST_F(ModelDiffTest, AFileThatCannotBeComparedFailsTheDiff) {
  const std::string m = Util::md5("x");
  struct Row {
    const char* name;
    std::function<void(ModelDiffTest&)> local;
    std::string error;
  };
  const Row rows[] = {
      {"a folder at the listed path",
       [](ModelDiffTest& t) { fs::create_directories(t.data / "Common/x.txt"); },
       "a folder stands there"},
      {"a file where a folder belongs", [](ModelDiffTest& t) { t.Put("Common", "file"); },
       "cannot create"},
      {"a link to a folder at the listed path",
       [](ModelDiffTest& t) {
         fs::create_directories(t.data / "Common/sub");
         fs::create_symlink(t.data / "Common/sub", t.data / "Common/x.txt");
       },
       "a folder stands there"},
      {"an unreadable file",
       [](ModelDiffTest& t) {
         fs::create_directories(t.data / "Common");
         fs::create_symlink("/proc/self/mem", t.data / "Common/x.txt");
       },
       "md5file() fail"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(data);
    fs::create_directories(data);
    row.local(*this);
    h.logs().Clear();
    auto diff = Compare("Common/x.txt|" + m + "|1\n");
    EXPECT_FALSE(diff->succeeded());
    ASSERT_EQ(h.logs().Messages(engine::LogType::Error).size(), 1u);
    EXPECT_NE(diff->failure().find(row.error), std::string::npos) << diff->failure();
  }
}

TEST_F(ModelDiffTest, ALongListIsComparedInSlicesBetweenFrames) {
  std::string list;
  for (int i = 0; i < 300; ++i)
    list += "Common/f" + std::to_string(i) + "|" + Util::md5("x") + "|1\n";
  // Real time stands still within a frame on the manual clock: one slice reads it all.
  auto quick = Compare(list);
  EXPECT_EQ(quick->pending().size(), 300u);

  // Each pending file's URL line costs 0.05 s here, so the 0.2 s slices end every few files
  // and the rest waits for the end of the frame.
  const int sink = h.engine().log().AddSink([&](const engine::LogEntry& entry) {
    if (entry.message.rfind("http://", 0) == 0) h.engine().clock().Advance(0.05);
  });
  auto diff = std::make_shared<ModelDiff>(host, "common");
  engine::RoutineHandle routine = host.StartRoutine(ModelDiff::Compare(diff, list));
  size_t most = diff->pending().size();
  int frames = 0;
  for (size_t before = most; h.engine().routines().IsRunning(routine) && frames < 1000; ++frames) {
    h.Step(1, 0);
    most = std::max(most, diff->pending().size() - before);
    before = diff->pending().size();
  }
  h.engine().log().RemoveSink(sink);
  EXPECT_FALSE(h.engine().routines().IsRunning(routine));
  EXPECT_EQ(diff->pending().size(), 300u);
  EXPECT_GT(frames, 50);
  EXPECT_LE(most, 5u);
}

}  // namespace
