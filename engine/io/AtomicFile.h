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

// Reads a whole file as bytes. Throws FileError with the system's reason.
std::string ReadFileBytes(const std::filesystem::path& path);

}  // namespace engine::io
