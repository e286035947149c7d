/*
 * Follows a file written in two stages: bytes go to a sibling whose name is the target's plus
 * ".part", and MoveIn then puts it in the target's place. Without MoveIn the sibling is deleted
 * with its StagedFile and the target keeps its content. The tests also cover starting over, both
 * commit modes, and links or folders found at either name.
 */
#include "engine/io/StagedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/io/AtomicFile.h"
#include "tests/fixtures/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::io::FileError;
using engine::io::ReadFileBytes;
using engine::io::StagedFile;
using engine::io::WriteFile;

class StagedFileTest : public ::testing::Test {
 protected:
  // Must stay the first member: the two paths below are initialised from it, in declaration order.
  fixtures::TempDir dir_{"staged-file-"};
  fs::path target = dir_.path() / "a.bin";
  fs::path staged = dir_.path() / "a.bin.part";
};

TEST_F(StagedFileTest, TheTargetChangesOnlyWhenTheWholeFileMovesIn) {
  WriteFile(target, "old");
  {
    StagedFile file(target);
    file.Append("ne");
    file.Append("w!");
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(ReadFileBytes(staged), "new!");
    // Discards the four bytes of "new!", so size() counts only the three appended afterwards.
    file.Restart();  // an attempt that starts over
    file.Append("new");
    EXPECT_EQ(file.size(), 3u);
    file.MoveIn(StagedFile::Commit::Replace);
  }
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_FALSE(fs::exists(staged));

  {
    StagedFile dropped(target);
    dropped.Append("half");
  }
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_FALSE(fs::exists(staged));
}

TEST_F(StagedFileTest, CreateNewLeavesAnExistingTargetAlone) {
  WriteFile(target, "mine");
  StagedFile file(target);
  file.Append("theirs");
  try {
    // Has to throw while the target exists; the next line is reached only if it did not.
    file.MoveIn(StagedFile::Commit::CreateNew);
    ADD_FAILURE() << "an existing target was replaced";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot write"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFileBytes(target), "mine");
  fs::remove(target);
  StagedFile again(target);
  again.Append("fresh");
  again.MoveIn(StagedFile::Commit::CreateNew);
  EXPECT_EQ(ReadFileBytes(target), "fresh");
}

TEST_F(StagedFileTest, LeftoversAndLinksAtTheStagedNameAreReplacedNeverFollowed) {
  const fs::path outside = dir_.path() / "outside.txt";
  WriteFile(outside, "keep");
  // The link leads to outside.txt. If the staged file were opened through it, "x" would overwrite
  // "keep".
  fs::create_symlink(outside, staged);
  {
    StagedFile file(target);
    file.Append("x");
    file.MoveIn(StagedFile::Commit::Replace);
  }
  EXPECT_EQ(ReadFileBytes(outside), "keep");
  EXPECT_EQ(ReadFileBytes(target), "x");

  fs::remove(target);
  fs::create_directory(target);  // a folder where the file belongs
  StagedFile file(target);
  file.Append("y");
  EXPECT_THROW(file.MoveIn(StagedFile::Commit::Replace), FileError);
  EXPECT_TRUE(fs::is_directory(target));

  // A folder at the staged name, like a missing parent folder, is reported by the constructor,
  // before there is anything to append.
  fs::create_directory(dir_.path() / "b.part");
  EXPECT_THROW(StagedFile(dir_.path() / "b"), FileError);
  EXPECT_THROW(StagedFile(dir_.path() / "missing/c"), FileError);
}

}  // namespace
