#include "engine/http/Url.h"

#include "engine/io/SafePath.h"

namespace engine::http {

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string PercentEncodeSegment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(segment.size());
  for (const char ch : segment) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xf];
    }
  }
  return encoded;
}

std::optional<std::string> BuildUrl(std::string_view root, std::string_view relative) {
  if (!io::IsSafeRelativePath(relative)) return std::nullopt;
  std::string url(root);
  if (url.empty() || url.back() != '/') url += '/';
  size_t start = 0;
  for (;;) {
    const size_t slash = relative.find('/', start);
    url += PercentEncodeSegment(relative.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    url += '/';
    start = slash + 1;
  }
  return url;
}

}  // namespace engine::http
