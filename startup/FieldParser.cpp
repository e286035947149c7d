/*
 * Turns annotated script lines into field items in two passes over plain text. The first cuts out
 * a body, either the lines between the start and end markers or those of one sub-table; the second
 * walks that body with a shared index and pairs each field line with the comment before it. The
 * comment and marker tests look at a line's first characters, so lines are trimmed before they are
 * tested.
 */
#include "startup/FieldParser.h"

#include <array>

namespace {

// Leading or trailing white space: ASCII and the Unicode space characters (UTF-8).
size_t SpaceAt(std::string_view s, size_t i) {
  // Bytes above 0x7F are negative where char is signed, and the test against 0x80 below would then
  // take them for ASCII.
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  static constexpr std::array<std::string_view, 19> kWide = {
      "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
      "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
      "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};
  if (c < 0x80) return 0;
  for (std::string_view w : kWide)
    if (s.substr(i, w.size()) == w) return w.size();
  return 0;
}

// Tries widths one to three because the scan comes from the right and the wide spaces take two or
// three bytes. U+00A0 is C2 A0: width 1 sees a lone A0 and fails, width 2 matches.
size_t SpaceEndingAt(std::string_view s, size_t end) {
  for (size_t width = 1; width <= 3 && width <= end; ++width)
    if (SpaceAt(s, end - width) == width) return width;
  return 0;
}

std::string_view Trim(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size())
    if (size_t w = SpaceAt(s, begin))
      begin += w;
    else
      break;
  size_t end = s.size();
  while (end > begin)
    if (size_t w = SpaceEndingAt(s, end))
      end -= w;
    else
      break;
  return s.substr(begin, end - begin);
}

bool IsComment(std::string_view trimmed) { return trimmed.starts_with("--"); }

// The comment line without its leading and trailing minus signs and spaces.
std::string_view MarkerWord(std::string_view trimmed) {
  // "-- start --" gives "start"; a line of dashes alone gives an empty word.
  size_t begin = trimmed.find_first_not_of("- ");
  if (begin == std::string_view::npos) return {};
  return trimmed.substr(begin, trimmed.find_last_not_of("- ") - begin + 1);
}

bool IsMarker(std::string_view trimmed, std::string_view word) {
  return IsComment(trimmed) && MarkerWord(trimmed) == word;
}

// The field's name when the line is a field line ("=" after its first character).
std::optional<std::string_view> FieldName(std::string_view trimmed) {
  if (IsComment(trimmed)) return std::nullopt;
  size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos || eq == 0) return std::nullopt;
  return Trim(trimmed.substr(0, eq));
}

bool Holds(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// "{" after the first character of a line that is not a comment.
bool OpensAfterStart(std::string_view trimmed) {
  size_t brace = trimmed.find('{');
  return !IsComment(trimmed) && brace != std::string_view::npos && brace > 0;
}

// The type a comment line gives the next field.
std::string AnnotatedType(std::string_view trimmed) {
  // Reduces a spelling such as "-- subnode --" to the exact word parseField compares with.
  if (IsMarker(trimmed, "subnode")) return "subnode";
  return std::string(Trim(trimmed.substr(2)));
}

}  // namespace

std::vector<FieldParser::FieldItem> FieldParser::parse(const std::vector<std::string>& lines,
                                                       std::string_view subnode) {
  std::vector<std::string> body =
      subnode.empty() ? trimLines(lines) : trimSubNodeLines(lines, subnode);
  std::vector<FieldItem> items;
  size_t index = 0;
  // Each parseField call moves index forward, even when it yields no item, so this loop ends.
  while (index < body.size())
    if (std::optional<FieldItem> item = parseField(body, index)) items.push_back(std::move(*item));
  return items;
}

std::vector<std::string> FieldParser::trimLines(const std::vector<std::string>& lines) {
  std::vector<std::string> body;
  size_t i = 0;
  while (i < lines.size() && !IsMarker(Trim(lines[i]), "start")) ++i;
  // Steps past the start marker; without one, i is already at the end and the body stays empty.
  for (++i; i < lines.size(); ++i) {
    std::string_view line = Trim(lines[i]);
    if (IsMarker(line, "end")) break;
    body.emplace_back(line);
  }
  return body;
}

std::vector<std::string> FieldParser::trimSubNodeLines(const std::vector<std::string>& lines,
                                                       std::string_view subNode) {
  // The declaration: a field line of that name right after a sub-node marker (blank
  // lines between them allowed).
  size_t i = 0;
  bool afterMarker = false;
  for (; i < lines.size(); ++i) {
    std::string_view line = Trim(lines[i]);
    if (!afterMarker) {
      afterMarker = IsMarker(line, "subnode");
    } else if (FieldName(line) == subNode) {
      break;
    } else {
      // A blank line keeps the marker pending and another line cancels it, so an unmarked field of
      // the same name is not taken for the declaration.
      afterMarker = line.empty();
    }
  }
  while (i < lines.size() && !OpensAfterStart(Trim(lines[i]))) ++i;
  std::vector<std::string> body;
  int depth = 1;
  for (++i; i < lines.size(); ++i) {
    std::string_view line = Trim(lines[i]);
    if (IsMarker(line, "end")) break;
    if (!IsComment(line) && Holds(line, '}')) {
      if (--depth == 0) break;
    } else if (!IsComment(line) && Holds(line, '{')) {
      ++depth;
    } else {
      body.emplace_back(line);
    }
  }
  return body;
}

std::optional<FieldParser::FieldItem> FieldParser::parseField(const std::vector<std::string>& lines,
                                                              size_t& index) {
  FieldItem item;
  while (index < lines.size()) {
    std::string_view line = Trim(lines[index]);
    if (IsComment(line)) {
      // Overwrites an earlier annotation, so the last comment before the field decides its type.
      item.tp = AnnotatedType(line);
      ++index;
      continue;
    }
    std::optional<std::string_view> name = FieldName(line);
    if (!name) {
      ++index;
      continue;
    }
    item.name = std::string(*name);
    if (item.tp != "subnode") {
      ++index;
      return item;
    }
    // Skip the field's table, nested tables included.
    while (index < lines.size() && !Holds(Trim(lines[index]), '{')) ++index;
    if (index == lines.size()) return std::nullopt;
    int depth = 1;
    for (++index; index < lines.size();) {
      std::string_view inner = Trim(lines[index++]);
      if (IsComment(inner)) continue;
      // From depth 1, an inner "a = {" raises it to 2, its "}," lowers it to 1 and the next "},"
      // ends the field at 0.
      if (Holds(inner, '{')) ++depth;
      if (Holds(inner, '}')) --depth;
      if (depth == 0) return item;
    }
  }
  // Reached without a name when the body has no further field, or with one when a subnode table
  // never closes.
  return item;
}
