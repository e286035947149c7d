/*
 * Checks that arbitrary bytes are quoted into one printable line, with control characters escaped
 * and other UTF-8 text kept as it is.
 */
#include "engine/io/TextFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextFileTest, QuotedTextsStayOneVisibleLine) {
  struct Row {
    const char* name;
    std::string text;
    std::string quoted;
  };
  // The C1 row splits its literal because a \x escape takes every hex digit that follows: written
  // together, \x9b would swallow the 31.
  const Row rows[] = {
      {"plain", "language-40", "\"language-40\""},
      {"line ends and tab", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
      {"NUL of a UTF-16 file", std::string("l\0a\0", 4), "\"l\\x00a\\x00\""},
      {"terminal escape and DEL", "\x1b[2J\x7f", "\"\\x1b[2J\\x7f\""},
      {"C1 control",
       "\xc2\x9b"
       "31m",
       "\"\\u009b31m\""},
      {"quotes and backslashes", "say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
      {"other UTF-8 kept", "释放 é \xc2\xa0", "\"释放 é \xc2\xa0\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(engine::io::Quoted(row.text), row.quoted);
  }
}

}  // namespace
