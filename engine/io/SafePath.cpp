#include "engine/io/SafePath.h"

#include <algorithm>

namespace engine::io {

bool IsSafeRelativePath(std::string_view relative, std::span<const std::string_view> reserved) {
  if (relative.empty() || relative.front() == '/') return false;
  if (relative.find('\0') != std::string_view::npos) return false;
  if (relative.find('\\') != std::string_view::npos) return false;
  if (relative.find(':') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    std::string_view part = relative.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (start == 0 && std::find(reserved.begin(), reserved.end(), part) != reserved.end())
      return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root,
                                              std::string_view relative,
                                              std::span<const std::string_view> reserved) {
  if (!IsSafeRelativePath(relative, reserved)) return std::nullopt;
  return root / std::filesystem::path(std::string(relative));
}

}  // namespace engine::io
