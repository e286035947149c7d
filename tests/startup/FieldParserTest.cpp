/*
 * Runs the field parser over a table of small annotated Lua texts and compares the result with a
 * one-line summary. A row's text is split into lines, parsed, flattened to "name:type" words and
 * compared with the expected string, so a new case needs a new row and no new code. A row that
 * names a sub-table reads the fields of that table; the others read the block behind the start
 * marker.
 */
#include "startup/FieldParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// std::getline drops the "\n" and gives no extra empty line after a final one, but it keeps a
// "\r". The CRLF row therefore hands the parser lines such as "--int\r".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "name:type" per item, "?" for an absent name or type.
std::string Describe(const std::vector<FieldParser::FieldItem>& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += " ";
    out += item.name.value_or("?") + ":" + item.tp.value_or("?");
    // A non-fatal check is needed here: the ASSERT_ forms return without a value and do not
    // compile in a function that returns a string.
    EXPECT_TRUE(item.children.empty());
  }
  return out;
}

TEST(FieldParserTest, ReadsTheFieldsOfTheBlockOrOfASubTable) {
  struct Row {
    const char* name;
    const char* text;
    const char* subnode;
    const char* expected;
  };
  // Worked example, the second row: "--int" types a, nothing stands before b, so b gets "?", and
  // "--  string  " types c. The fields x and d lie outside the start and end markers, which leaves
  // "a:int b:? c:string".
  const Row rows[] = {
      {"no start marker", "--int\na = 1\n", "", ""},
      {"types apply to the next field only; markers in any dash form",
       "x = 0\n---- start ----\n--int\na = 1,\nb = 2,\n  --  string  \n c = \"s\" \n--end\nd = 4\n",
       "", "a:int b:? c:string"},
      {"a subnode field yields one item; its table, nested ones too, is skipped",
       "--start\n--subnode\nr = {\n--int\nx = {\ny = 1\n}\n}\n--int\nz = 3\n--end\n", "",
       "r:subnode z:int"},
      {"a subnode table that never opens ends the parse",
       "--start\n--int\na = 1\n--subnode\nr = 2\n--int\nb = 3\n--end\n", "", "a:int"},
      {"a subnode table left open keeps its item", "--start\n--subnode\nr = {\nx = 1\n", "",
       "r:subnode"},
      {"a line with both braces in a skipped table changes nothing",
       "--start\n--subnode\nr = {\nx = { 1 },\n}\nz = 3\n--end\n", "", "r:subnode z:?"},
      {"comment lines after the last field give a nameless item",
       "--start\na = 1\n--string\n--end\n", "", "a:? ?:string"},
      {"other lines after the last field give an empty item", "--start\na = 1\n}\n", "", "a:? ?:?"},
      {"a line starting with = is no field", "--start\n= 1\n--int\nb = 2\n", "", "b:int"},
      {"a sub-node marker in any dash form is the subnode type",
       "--start\n---- subnode ----\nr = {\nx = 1\n}\nz = 3\n", "", "r:subnode z:?"},
      {"a sub-table's fields",
       "--start\n--subnode\nreward = {\n--string\nitem = \"gem\",\n--int\ncount = 2,\n},\n--end\n",
       "reward", "item:string count:int"},
      {"blank lines may stand between the marker and the declaration",
       "--subnode\n\n\nreward = {\na = 1\n}\n", "reward", "a:?"},
      {"the declaration must follow the marker", "--subnode\n--int\nreward = {\na = 1\n}\n",
       "reward", ""},
      {"another name is not the declaration", "--subnode\nother = {\na = 1\n}\n", "reward", ""},
      {"a sub-table that never opens is empty", "--subnode\nreward = 1\n", "reward", ""},
      {"a '{' in the first column does not open the body",
       "--subnode\nreward =\n{\nskipped = 1,\nholder = {\na = 1,\n}\n", "reward", "a:?"},
      {"lines of a nested table belong to the body",
       "--subnode\nreward = {\n--int\na = 1,\ninner = {\n--string\nb = 2,\n},\nc = 3,\n}\nd = 4\n",
       "reward", "a:int b:string c:?"},
      {"a body line with both braces closes one level",
       "--subnode\nreward = {\na = 1,\nt = { 1 },\nb = 2,\n}\n", "reward", "a:?"},
      {"an end marker ends the body", "--subnode\nreward = {\na = 1,\n-- end --\nb = 2,\n}\n",
       "reward", "a:?"},
      {"unicode spaces are trimmed", "\u3000--start\u00A0\n\u3000--int\u3000\n\u2003a\u3000= 1\n",
       "", "a:int"},
      {"CRLF lines", "--start\r\n--int\r\na = 1\r\n--end\r\n", "", "a:int"},
  };
  for (const Row& row : rows) {
    // The rows share a single assertion, so this trace is what tells which of them failed.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Describe(FieldParser::parse(Lines(row.text), row.subnode)), row.expected);
  }
}

}  // namespace
