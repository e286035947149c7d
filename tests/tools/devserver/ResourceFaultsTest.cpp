/*
 * Feeds option and value pairs to one ResourceFaults and checks what it takes, why it refuses the
 * rest, and what it then reports for a path and as a whole.
 */
#include "tools/devserver/ResourceFaults.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using devserver::Fault;
using devserver::ResourceFaults;

TEST(ResourceFaultsTest, OptionsMakeRoutesAndBadValuesAreRefusedWithTheReason) {
  struct Row {
    const char* option;
    const char* value;
    const char* error;  // "" when taken
  };
  // The rows run in order against the same object: --stall is refused for Version.txt because the
  // earlier --corrupt row claimed it, and the second --slow because the first was taken.
  const Row rows[] = {
      {"--stall", "common/files.txt", ""},
      {"--truncate", "Common/a.lua", ""},
      {"--corrupt", "Version.txt", ""},
      {"--fail", "b.bin:503:2", ""},
      {"--fail", "c.bin:404", ""},
      {"--slow", "1000", ""},
      {"--slow", "2000", "given twice"},
      {"--stall", "Version.txt", "has a fault already"},
      {"--stall", "../etc/passwd", "not a path inside"},
      {"--truncate", "/abs", "not a path inside"},
      {"--fail", "d.bin", "needs PATH:STATUS[:COUNT]"},
      {"--fail", "d.bin:200", "from 400 to 599"},
      {"--fail", "d.bin:5o3", "from 400 to 599"},
      {"--fail", "d.bin:503:0", "the count must be"},
      {"--fail", "d.bin:503:", "the count must be"},
      {"--fail", ":503", "not a path inside"},
      {"--drop", "d.bin", "unknown option"},
  };
  ResourceFaults faults;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.option) + " " + row.value);
    try {
      faults.Add(row.option, row.value);
      EXPECT_STREQ(row.error, "");
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(row.error), std::string::npos) << e.what();
      // An empty error is found in any message, so only this check catches a refused row that
      // should have been taken.
      EXPECT_STRNE(row.error, "");
    }
  }
  ASSERT_NE(faults.For("b.bin"), nullptr);
  EXPECT_EQ(faults.For("b.bin")->kind, Fault::Kind::Fail);
  EXPECT_EQ(faults.For("b.bin")->status, 503);
  EXPECT_EQ(faults.For("b.bin")->count, 2);
  EXPECT_EQ(faults.For("d.bin"), nullptr);
  EXPECT_EQ(faults.bytesPerSecond(), 1000u);
  // Routes are listed in byte order of their paths, capitals first, not in the order added; the
  // rate comes last.
  EXPECT_EQ(
      faults.Describe(),
      (std::vector<std::string>{"truncate Common/a.lua", "corrupt Version.txt", "fail b.bin:503:2",
                                "fail c.bin:404", "stall common/files.txt", "slow 1000"}));
  EXPECT_TRUE(ResourceFaults::IsOption("--fail"));
  EXPECT_FALSE(ResourceFaults::IsOption("--port"));
}

}  // namespace
