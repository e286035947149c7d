#include "core/UtilCs.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class UtilCsTest : public ::testing::Test {
 protected:
  UtilCsTest() : root_(fs::temp_directory_path() / ("utilcs_test_" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~UtilCsTest() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Write(const std::string& relative, size_t bytes) {
    fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
    return file.string();
  }
  std::string Path(const std::string& relative = "") const { return (root_ / relative).string(); }

  fs::path root_;
};

TEST_F(UtilCsTest, DirectoryLengthSumsTheTreeWithoutFollowingFolderLinks) {
  EXPECT_EQ(UtilCs::GetDirectoryLength(Path("missing")), 0);
  Write("a.bin", 10);
  Write("sub/b.bin", 20);
  Write("sub/deeper/c.bin", 30);
  Write("elsewhere/big.bin", 1000);
  fs::create_directory_symlink(Path("elsewhere"), Path("sub/link"));
  fs::create_directory_symlink(Path(), Path("sub/loop"));  // a cycle must not hang
  EXPECT_EQ(UtilCs::GetDirectoryLength(Path("sub")), 50);
  EXPECT_EQ(UtilCs::GetDirectoryLength(Path()), 1060);
  EXPECT_EQ(UtilCs::GetDirectoryLength(Path("a.bin")), 0);  // not a folder
}

TEST_F(UtilCsTest, DirectoryLengthStopsAtTheLargest32BitValue) {
  std::string big = Write("huge/five.bin", 0);
  fs::resize_file(big, 5ull << 30);  // sparse: takes no space
  Write("huge/small.bin", 3);
  EXPECT_EQ(UtilCs::GetDirectoryLength(Path("huge")), std::numeric_limits<int32_t>::max());
}

TEST_F(UtilCsTest, RecursiveListsFilesBeforeSubfoldersAndSkipsMeta) {
  Write("b.txt", 1);
  Write("a.lua", 1);
  Write("a.lua.meta", 1);
  Write("z/y.txt", 1);
  Write("m/x.txt", 1);
  Write("m/x.txt.meta", 1);
  std::vector<std::string> files{"kept"};
  UtilCs::Recursive(Path(), files);
  const std::string r = root_.string();
  EXPECT_EQ(files, (std::vector<std::string>{"kept", r + "/a.lua", r + "/b.txt", r + "/m/x.txt",
                                             r + "/z/y.txt"}));
  EXPECT_THROW(UtilCs::Recursive(Path("missing"), files), fs::filesystem_error);
}

}  // namespace
