// The reader of annotated table text (startup/FieldParser), over the bytes as text lines: the
// block between the markers, then the body of every sub-table it names. Every name and type
// read is trimmed and whole UTF-8 when the text is, a name is never empty and holds no "=",
// only the last item may lack a name, and no item has children.

#include <set>
#include <string>
#include <vector>

#include "engine/io/TextFile.h"
#include "startup/FieldParser.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

bool IsUtf8(std::string_view text) {
  return engine::io::DecodeText("\xEF\xBB\xBF" + std::string(text)) == text;
}

// ASCII blanks at either end; the wide spaces are tried by the parser's own table.
bool IsTrimmed(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  return text.empty() || (!blank(text.front()) && !blank(text.back()));
}

void CheckItems(const std::vector<FieldParser::FieldItem>& items, size_t lineCount, bool utf8) {
  fuzz::Check(items.size() <= lineCount + 1, "more items than lines");
  for (size_t i = 0; i < items.size(); ++i) {
    const FieldParser::FieldItem& item = items[i];
    fuzz::Check(item.children.empty(), "the parser filled children");
    fuzz::Check(item.name || i + 1 == items.size(), "a nameless item before the last");
    if (item.name) {
      fuzz::Check(
          !item.name->empty() && item.name->find('=') == std::string::npos && IsTrimmed(*item.name),
          "a name is not one trimmed piece");
      fuzz::Check(!utf8 || IsUtf8(*item.name), "a name cuts a character");
    }
    if (item.tp) {
      fuzz::Check(IsTrimmed(*item.tp), "a type is not trimmed");
      fuzz::Check(!utf8 || IsUtf8(*item.tp), "a type cuts a character");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Bytes(data, size);
  const std::vector<std::string> lines = engine::io::SplitLines(text);
  const bool utf8 = IsUtf8(text);
  const std::vector<FieldParser::FieldItem> items = FieldParser::parse(lines);
  CheckItems(items, lines.size(), utf8);
  std::set<std::string> subnodes;
  for (const FieldParser::FieldItem& item : items)
    if (item.name && item.tp == "subnode" && subnodes.insert(*item.name).second)
      CheckItems(FieldParser::parse(lines, *item.name), lines.size(), utf8);
  return 0;
}
