#include "engine/http/Url.h"

#include "engine/io/SafePath.h"

namespace engine::http {

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Appends `segment` encoded to `to`.
void AppendEncoded(std::string& to, std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : segment) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      to += ch;
    } else {
      to += '%';
      to += kHex[c >> 4];
      to += kHex[c & 0xf];
    }
  }
}

}  // namespace

std::string PercentEncodeSegment(std::string_view segment) {
  std::string encoded;
  encoded.reserve(segment.size());
  AppendEncoded(encoded, segment);
  return encoded;
}

std::optional<std::string> BuildUrl(std::string_view root, std::string_view relative) {
  if (!io::IsSafeRelativePath(relative)) return std::nullopt;
  std::string url;
  // Room for the common case, where nothing needs encoding.
  url.reserve(root.size() + 1 + relative.size());
  url = root;
  if (url.empty() || url.back() != '/') url += '/';
  // Slashes separate the segments and stay as they are; everything else is encoded.
  size_t start = 0;
  for (;;) {
    const size_t slash = relative.find('/', start);
    AppendEncoded(url, relative.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    url += '/';
    start = slash + 1;
  }
  return url;
}

}  // namespace engine::http
