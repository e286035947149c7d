#include "startup/KeyValueFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/AtomicFile.h"
#include "tests/fixtures/TempDir.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Case {
  const char* name;
  std::string text;
  Entries entries;
  const char* error;  // null: reads without error
};

}  // namespace

TEST(KeyValueFileTest, ReadTable) {
  using namespace std::string_literals;
  const Case cases[] = {
      {"plain", "language-40\n", {{"language", "40"}}, nullptr},
      {"nothing trimmed", "a - b", {{"a ", " b"}}, nullptr},
      {"third field dropped", "k-v-w\n", {{"k", "v"}}, nullptr},
      {"empty fields", "a-\n-b\n", {{"a", ""}, {"", "b"}}, nullptr},
      {"crlf", "a-1\r\nb-2\r\n", {{"a", "1"}, {"b", "2"}}, nullptr},
      {"lone cr", "a-1\rb-2", {{"a", "1"}, {"b", "2"}}, nullptr},
      {"zero bytes", "", {}, nullptr},
      {"empty line", "a-1\n\nb-2\n", {{"a", "1"}}, "line 2 has no \"-\""},
      {"no minus", "a-1\nplain\n", {{"a", "1"}}, "line 2 has no \"-\""},
      {"repeated key", "a-1\na-2\n", {{"a", "1"}}, "line 2 repeats the key \"a\""},
      {"utf-8 bom", "\xEF\xBB\xBFk-\xE4\xB8\xAD", {{"k", "\xE4\xB8\xAD"}}, nullptr},
      {"utf-16 le bom", "\xFF\xFEk\0-\0v\0"s, {{"k", "v"}}, nullptr},
      {"utf-16 be bom", "\xFE\xFF\0k\0-\0v"s, {{"k", "v"}}, nullptr},
      {"utf-32 le bom", "\xFF\xFE\0\0k\0\0\0-\0\0\0v\0\0\0"s, {{"k", "v"}}, nullptr},
      {"utf-32 be bom", "\0\0\xFE\xFF\0\0\0k\0\0\0-\0\0\0v"s, {{"k", "v"}}, nullptr},
  };
  fixtures::TempDir temp;
  const std::filesystem::path& dir = temp.path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = dir / "Config.txt";
    engine::io::WriteFileAtomic(file, c.text);
    KeyValueTable table;
    if (c.error) {
      try {
        KeyValueFile::ReadInto(file, table);
        ADD_FAILURE() << "no error";
      } catch (const KeyValueFileError& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
    } else {
      KeyValueFile::ReadInto(file, table);
    }
    EXPECT_EQ(table.entries(), c.entries);
  }
  KeyValueTable table;
  EXPECT_THROW(KeyValueFile::ReadInto(dir / "missing.txt", table), KeyValueFileError);
}

TEST(KeyValueFileTest, WriteRoundTripKeepsOrderAndAbsentValues) {
  fixtures::TempDir temp;
  auto file = temp.path() / "kv-write.txt";
  KeyValueTable table;
  table.Set("b", "1");
  table.Set("a", std::nullopt);
  table.Set("b", "2");  // keeps its place
  KeyValueFile::Write(file, table);
  EXPECT_EQ(engine::io::ReadFileBytes(file), "b-2\na-\n");
  KeyValueTable back;
  KeyValueFile::ReadInto(file, back);
  EXPECT_EQ(back.entries(), (Entries{{"b", "2"}, {"a", ""}}));
  KeyValueFile::Write(file, KeyValueTable{});
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
}
