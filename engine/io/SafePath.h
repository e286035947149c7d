#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace engine::io {

// The one check for paths that come from outside (file lists, manifests, scripts):
// a relative path of plain segments ("a/b.txt") that stays under its root. Refuses
// empty paths, absolute paths, "..", ".", empty segments, backslashes, drive letters
// (":"), NUL and every other control character. `reserved` names what the caller keeps for
// itself under the root (such as its own bookkeeping files): a path whose first segment is
// one of them is refused too. Returns root / path when safe.
std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root,
                                              std::string_view relative,
                                              std::span<const std::string_view> reserved = {});
bool IsSafeRelativePath(std::string_view relative, std::span<const std::string_view> reserved = {});

// A path listed in a file list that a resource server sent: safe as above, and never one of
// the files the shell keeps beside the content ("Version.txt" and "Config.txt" at the root,
// any model's "files.txt") nor a name ending in ".part", which a download stages its bytes in.
bool IsSafeListedPath(std::string_view relative);

// A model name (already lower-cased): one or more of a-z, 0-9 and "_", so it names one plain
// folder under the data folder and one under the resource root.
bool IsSafeModelName(std::string_view name);

}  // namespace engine::io
