#include "engine/io/SafePath.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(SafePathTest, PlainRelativePathsOnlyAndNothingTheCallerReserved) {
  constexpr std::string_view kOwn[] = {"Config.txt", "Version.txt"};
  struct Row {
    std::string_view path;
    bool safe;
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
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path));
    EXPECT_EQ(engine::io::IsSafeRelativePath(row.path), row.safe);
    EXPECT_EQ(engine::io::IsSafeRelativePath(row.path, kOwn), row.safeWithReserved);
    EXPECT_EQ(engine::io::SafeJoin("/root", row.path, kOwn).has_value(), row.safeWithReserved);
  }
  EXPECT_EQ(engine::io::SafeJoin("/root", "a/b.txt"), std::filesystem::path("/root/a/b.txt"));
}

}  // namespace
