#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine::io {

// The one check for paths that come from outside (file lists, manifests, scripts):
// a relative path of plain segments ("a/b.txt") that stays under its root. Refuses
// empty paths, absolute paths, "..", ".", empty segments, backslashes, drive letters
// (":") and NUL. Returns root / path when safe.
std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root,
                                              std::string_view relative);
bool IsSafeRelativePath(std::string_view relative);

}  // namespace engine::io
