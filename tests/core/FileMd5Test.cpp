#include "core/FileMd5.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Util.h"
#include "engine/io/AtomicFile.h"
#include "tests/fixtures/TempDir.h"

namespace {

// One object reads file after file; a failure in between must leave nothing behind for the
// next file's digest.
TEST(FileMd5Test, OneObjectDigestsFileAfterFileAcrossFailures) {
  fixtures::TempDir dir("file-md5-");
  std::string large(FileMd5::kBufferBytes * 2 + 11, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 331);
  struct Step {
    const char* name;
    std::string bytes;  // written to the file unless `path` names another
    std::string path;
    const char* error;  // the reason, or null for a digest
  };
  const Step steps[] = {
      {"small", "abc", "", nullptr},
      {"longer than the buffer", large, "", nullptr},
      {"missing", "", (dir.path() / "missing").string(), "No such file or directory"},
      {"small after a failure", "abc", "", nullptr},
      {"a folder", "", dir.path().string(), "Is a directory"},
      {"empty", "", "", nullptr},
      {"unreadable", "", "/proc/self/mem", "Input/output error"},
      {"longer than the buffer again", large, "", nullptr},
  };
  FileMd5 md5;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    std::string path = step.path;
    if (path.empty()) {
      path = (dir.path() / "f.bin").string();
      engine::io::WriteFile(path, step.bytes);
    }
    if (step.error == nullptr) {
      EXPECT_EQ(md5.Of(path), Util::md5(step.bytes));
      continue;
    }
    try {
      md5.Of(path);
      ADD_FAILURE() << "no error";
    } catch (const Md5FileError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("md5file() fail, error:") + step.error);
    }
  }
}

}  // namespace
