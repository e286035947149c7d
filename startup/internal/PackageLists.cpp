/*
 * Turns packaged list text into checked entries. Both parsers cut the text with Split, read the
 * size through ParseSize and return nothing as soon as a needed piece is refused.
 */
#include "startup/internal/PackageLists.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "engine/io/SafePath.h"

namespace PackageLists {

namespace {

// Writes out only on success. Parsing into 32 bits makes from_chars refuse 2147483648, and the end
// check refuses "12x".
bool ParseSize(std::string_view text, int64_t& out) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  int32_t v = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || v < 0)
    return false;
  out = v;
  return true;
}

// Keeps empty pieces, so positions hold: "a||5" gives "a", "" and "5", and an empty text gives one
// empty piece.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

}  // namespace

std::optional<FileEntry> ParseFileLine(const std::string& line, const std::string& dataPath) {
  auto fields = Split(line, '|');
  if (fields.size() < 3) return std::nullopt;
  FileEntry entry;
  auto target = engine::io::SafeJoin(dataPath, fields[0], kOwnFiles);
  if (!ParseSize(fields[2], entry.size) || !target) return std::nullopt;
  // Moved only now, since SafeJoin had to read the field first.
  entry.path = std::move(fields[0]);
  entry.target = std::move(*target);
  return entry;
}

std::optional<AndroidIndex> ParseAndroidIndex(const std::string& text) {
  auto pieces = Split(text, ';');
  AndroidIndex index;
  if (pieces.size() < 2 || !ParseSize(pieces[1], index.total)) return std::nullopt;
  index.models = Split(pieces[0], '-');
  return index;
}

}  // namespace PackageLists
