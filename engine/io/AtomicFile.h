#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace engine::io {

// A failed file operation; the message names the file at fault ("cannot read FILE: reason",
// "cannot write FILE: reason"), so a caller can tell the source from the target.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replaces `path` with `bytes` atomically: a sibling file is written, flushed and
// renamed over the target, so a crash leaves either the old file or the new one.
// Throws FileError with the system's reason.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Writes `bytes` to `path` in place, creating or truncating it (for files that a later
// marker file vouches for). Throws FileError naming `path`.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Copies the regular file `from` to `to` in place, as WriteFile does. Throws FileError
// naming `from` when it cannot be read and `to` when it cannot be written.
void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes everything written to the file system that holds `path` to the disk (one syncfs),
// so a marker file written after it only exists once the files before it do.
// Throws FileError with the system's reason.
void SyncFileSystem(const std::filesystem::path& path);

// Reads a whole regular file as bytes; anything else (a folder, a device, a pipe) is refused.
// Throws FileError with the system's reason.
std::string ReadFileBytes(const std::filesystem::path& path);

}  // namespace engine::io
