#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace engine::io {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replaces `path` with `bytes` atomically: a sibling file is written, flushed and
// renamed over the target, so a crash leaves either the old file or the new one.
// Throws FileError with the system's reason.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Flushes everything written to the file system that holds `path` to the disk (one syncfs),
// so a marker file written after it only exists once the files before it do.
// Throws FileError with the system's reason.
void SyncFileSystem(const std::filesystem::path& path);

// Reads a whole file as bytes. Throws FileError with the system's reason.
std::string ReadFileBytes(const std::filesystem::path& path);

}  // namespace engine::io
