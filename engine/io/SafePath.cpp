/*
 * Decides from the text alone whether an outside path or name may be used under a root; nothing
 * here looks at the disk, so symbolic links are not considered. The join and the listed-path check
 * both build on the same segment check, the latter adding names that a file list may not claim.
 */
#include "engine/io/SafePath.h"

#include <algorithm>

namespace engine::io {

namespace {

bool IsControl(char c) {
  // Where char is signed, bytes from 0x80 up would be negative and pass as control characters,
  // refusing every UTF-8 name.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

std::string_view LastSegment(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

constexpr std::string_view kStagedSuffix = ".part";

}  // namespace

bool IsSafeRelativePath(std::string_view relative, std::span<const std::string_view> reserved) {
  if (relative.empty() || relative.front() == '/') return false;
  if (std::any_of(relative.begin(), relative.end(), IsControl)) return false;  // NUL included
  if (relative.find('\\') != std::string_view::npos) return false;
  if (relative.find(':') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound includes the end so that a trailing slash yields an empty last segment: "a/" has
  // size 2, and the second pass starts at 2 and refuses it.
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    std::string_view part = relative.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    // Reserved names count only as the first segment and in exact case.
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

bool IsSafeListedPath(std::string_view relative) {
  constexpr std::string_view kShellFiles[] = {"Version.txt", "Config.txt"};
  if (!IsSafeRelativePath(relative, kShellFiles)) return false;
  // Refused at any depth, whereas the two names above are refused only at the root:
  // "m/Version.txt" passes, "m/files.txt" does not.
  if (LastSegment(relative) == "files.txt") return false;
  return !relative.ends_with(kStagedSuffix);
}

bool IsSafeModelName(std::string_view name) {
  // all_of is true for an empty range, so emptiness needs its own test.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace engine::io
