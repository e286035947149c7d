/*
 * Exercises whole-file reads, copies, writes and atomic replacement on real files in a temporary
 * directory, comparing the FileError texts in full. The program's own fsync either flushes for
 * real or fails on demand, depending on a flag shared by the whole process. One test uses it to
 * check what a failed replacement leaves behind, and it must clear the flag before other writes
 * follow.
 */
#include "engine/io/AtomicFile.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/engine/bundle/BundleFiles.h"

namespace {
std::atomic<bool> failFsync{false};
}  // namespace

// Stands in for the C library's fsync in this program, so a test can make it fail.
extern "C" int fsync(int fd) {
  if (failFsync) {
    // The system's text for EIO is "Input/output error", which the flush test expects at the end
    // of the message.
    errno = EIO;
    return -1;
  }
  // Calling fsync by name here would recurse into this function, so the real flush goes straight
  // to the kernel.
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

namespace fs = std::filesystem;
using engine::io::FileError;

// Counts the entries of /proc/self/fd, so it needs Linux. The descriptor opened for the listing
// itself is counted too, but equally in both calls, so compare two counts and do not rely on one
// alone.
size_t OpenDescriptors() {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Returns an empty string when nothing is thrown, so a row that expects an error also fails if the
// operation succeeds. Exceptions other than FileError pass through and fail the test.
std::string ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const FileError& e) {
    return e.what();
  }
  return "";
}

class AtomicFileTest : public testing::Test {
 protected:
  fs::path At(const char* name) const { return dir_.path() / name; }
  bundletest::TempDir dir_;
};

TEST_F(AtomicFileTest, ReadingRefusesWhatIsNotARegularFile) {
  bundletest::WriteFile(At("file"), std::string("a\0b", 3));
  EXPECT_EQ(engine::io::ReadFileBytes(At("file")), std::string("a\0b", 3));
  fs::create_directory(At("folder"));
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here; the
  // read has to refuse it without waiting.
  ASSERT_EQ(mkfifo(At("pipe").c_str(), 0600), 0);
  struct Row {
    const char* name;
    std::string error;
  };
  const Row rows[] = {
      {"folder", "cannot read " + At("folder").string() + ": Is a directory"},
      {"pipe", "cannot read " + At("pipe").string() + ": not a regular file"},  // and no hang
      {"missing", "cannot read " + At("missing").string() + ": No such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ErrorOf([&] { engine::io::ReadFileBytes(At(row.name)); }), row.error);
  }
}

TEST_F(AtomicFileTest, ErrorsNameTheSideThatFailed) {
  bundletest::WriteFile(At("source"), "bytes");
  struct Row {
    const char* name;
    std::function<void()> operation;
    std::string error;
  };
  const Row rows[] = {
      {"copy from a missing file", [&] { engine::io::CopyFile(At("missing"), At("target")); },
       "cannot read " + At("missing").string() + ": No such file or directory"},
      {"copy into a missing folder", [&] { engine::io::CopyFile(At("source"), At("no/target")); },
       "cannot write " + At("no/target").string() + ": No such file or directory"},
      {"write into a missing folder", [&] { engine::io::WriteFile(At("no/target"), "x"); },
       "cannot write " + At("no/target").string() + ": No such file or directory"},
      {"replace into a missing folder", [&] { engine::io::WriteFileAtomic(At("no/target"), "x"); },
       "cannot write " + At("no/target").string() + ": No such file or directory"},
      {"replace a folder",
       [&] {
         // The parent folder exists, so the new bytes can be written, and only the final swap onto
         // a folder fails. That is why this row expects "cannot replace" where the others say
         // "cannot write".
         fs::create_directories(At("dir/inside"));
         engine::io::WriteFileAtomic(At("dir"), "x");
       },
       "cannot replace " + At("dir").string() + ": Is a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ErrorOf(row.operation), row.error);
  }
  engine::io::CopyFile(At("source"), At("copy"));
  EXPECT_EQ(engine::io::ReadFileBytes(At("copy")), "bytes");
}

TEST_F(AtomicFileTest, FailedFlushClosesTheFileAndKeepsTheOldOne) {
  engine::io::WriteFileAtomic(At("settings"), "old");
  // Taken before the failure is switched on, so a descriptor left open by the failed write shows
  // up as a difference.
  size_t before = OpenDescriptors();
  failFsync = true;
  std::string error = ErrorOf([&] { engine::io::WriteFileAtomic(At("settings"), "new"); });
  // ErrorOf catches the FileError, so this line is reached after the failure; the flag is cleared
  // before the checks so that it cannot affect later tests.
  failFsync = false;
  EXPECT_EQ(error, "cannot write " + At("settings").string() + ": Input/output error");
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(engine::io::ReadFileBytes(At("settings")), "old");
  // No sibling is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

}  // namespace
