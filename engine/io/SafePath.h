#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace engine::io {

// The one check for paths that come from outside (file lists, manifests, scripts):
// a relative path of plain segments ("a/b.txt") that stays under its root. Refuses
// empty paths, absolute paths, "..", ".", empty segments, backslashes, drive letters
// (":") and NUL. `reserved` names what the caller keeps for itself under the root (such as
// its own bookkeeping files): a path whose first segment is one of them is refused too.
// Returns root / path when safe.
std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root,
                                              std::string_view relative,
                                              std::span<const std::string_view> reserved = {});
bool IsSafeRelativePath(std::string_view relative, std::span<const std::string_view> reserved = {});

}  // namespace engine::io
