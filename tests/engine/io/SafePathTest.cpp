/*
 * Runs tables of accepted and refused names through the path checks: plain relative paths with
 * optional reserved names, paths taken from a list, and one-word model names. SafeJoin is tested
 * on the same rows as the check with reserved names, so a path is joined exactly when that check
 * passes.
 */
#include "engine/io/SafePath.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(SafePathTest, PlainRelativePathsOnlyAndNothingTheCallerReserved) {
  constexpr std::string_view kOwn[] = {"Config.txt", "Version.txt"};
  struct Row {
    std::string_view path;
    bool safe;
    // The result with kOwn passed as reserved names. "Config.txt/readme.txt" is a plain relative
    // path, but its first segment is reserved, so it turns from true to false.
    bool safeWithReserved;
  };
  const Row rows[] = {
      {"a/b.txt", true, true},
      {"Common/Version.txt", true, true},  // only the first segment is the caller's
      {"version.txt", true, true},         // names compare exactly
      {"Version.txt", true, false},
      {"Config.txt/readme.txt", true, false},
      {"", false, false},
      {"/etc/passwd", false, false},
      {"../x", false, false},
      {"a/../../x", false, false},
      {"a//b", false, false},
      {"./a", false, false},
      {"a\\b", false, false},
      {"c:x", false, false},
      {std::string_view("a\0b", 3), false, false},
      {"tab\there", false, false},
      {"line\nend", false, false},
      {"a\x7f", false, false},
      {"caf\xc3\xa9 menu.txt", true, true},  // UTF-8 and blanks are plain characters
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path));
    EXPECT_EQ(engine::io::IsSafeRelativePath(row.path), row.safe);
    EXPECT_EQ(engine::io::IsSafeRelativePath(row.path, kOwn), row.safeWithReserved);
    EXPECT_EQ(engine::io::SafeJoin("/root", row.path, kOwn).has_value(), row.safeWithReserved);
  }
  EXPECT_EQ(engine::io::SafeJoin("/root", "a/b.txt"), std::filesystem::path("/root/a/b.txt"));
}

TEST(SafePathTest, ListedPathsNeverNameTheShellsOwnFilesOrAStagedDownload) {
  struct Row {
    std::string_view path;
    bool safe;
  };
  const Row rows[] = {
      {"Common/a.txt", true},
      {"Common/a.txt ", true},  // a trailing blank belongs to the URL
      {"Common/version.txt", true},
      {"Common/files.txt.bak", true},
      {"Version.txt", false},
      {"Config.txt", false},
      {"Version.txt/a", false},
      {"common/files.txt", false},
      {"files.txt", false},
      {"a/b/files.txt", false},
      {"Common/a.txt.part", false},
      {"../sentinel.txt", false},
      {"Common/../../sentinel.txt", false},
      {"/tmp/sentinel.txt", false},
      {"Common\\..\\x", false},
      {"Common/a\r", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path));
    EXPECT_EQ(engine::io::IsSafeListedPath(row.path), row.safe);
  }
}

// Lower-case letters, digits and underscores are accepted. A slash or a dot refuses the whole
// name, so a model name cannot span several path segments or climb to a parent folder.
TEST(SafePathTest, ModelNamesAreOnePlainLowerCaseWord) {
  for (std::string_view name : {"common", "maps", "level_2", "0"})
    EXPECT_TRUE(engine::io::IsSafeModelName(name)) << name;
  for (std::string_view name : {"", "Common", "a/b", "..", "a.b", "a-b", "a b", "\xc3\xa9"})
    EXPECT_FALSE(engine::io::IsSafeModelName(name)) << name;
}

}  // namespace
