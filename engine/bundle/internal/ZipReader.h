#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;
struct zip_source;

namespace engine::internal {

// Shared (std::shared_ptr): reads entries of a zip archive, either a region of a file (kept
// open, read on demand) or bytes in memory (a shared copy it keeps). Main thread only.
class ZipReader {
 public:
  // Where an entry is and how large it claims to be, as the central directory says.
  struct EntryInfo {
    uint64_t index = 0;
    size_t size = 0;
  };

  // The archive that fills `length` bytes of the file from `offset`. Null with `error` set
  // when those bytes are not a zip archive libzip accepts.
  static std::shared_ptr<ZipReader> OpenFile(const std::filesystem::path& file, uint64_t offset,
                                             uint64_t length, std::string& error);
  static std::shared_ptr<ZipReader> OpenMemory(std::shared_ptr<const std::string> bytes,
                                               std::string& error);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // nullopt with `error` set when the entry is absent or claims more than `cap` bytes.
  std::optional<EntryInfo> Locate(std::string_view name, size_t cap, std::string& error);
  // The whole entry (named `name` in errors); nullopt with `error` set when it does not
  // decompress to exactly what it claims or fails its checksum.
  std::optional<std::string> Read(const EntryInfo& entry, std::string_view name,
                                  std::string& error);
  // Locate and Read in one.
  std::optional<std::string> Read(std::string_view name, size_t cap, std::string& error);

 private:
  ZipReader(zip* archive, std::shared_ptr<const std::string> bytes)
      : bytes_(std::move(bytes)), archive_(archive) {}
  static std::shared_ptr<ZipReader> Open(zip_source* source,
                                         std::shared_ptr<const std::string> bytes,
                                         std::string& error);

  std::shared_ptr<const std::string> bytes_;  // null for a file archive
  zip* archive_;
};

}  // namespace engine::internal
