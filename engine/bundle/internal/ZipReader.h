#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace engine::internal {

// Reads entries of a zip archive held in memory. The bytes must outlive the reader.
class ZipReader {
 public:
  // Null with `error` set when the bytes are not a zip archive libzip accepts.
  static std::unique_ptr<ZipReader> Open(std::string_view bytes, std::string& error);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // The whole entry; nullopt with `error` set when it is absent, claims more than `cap`
  // bytes, or does not decompress to exactly what it claims.
  std::optional<std::string> Read(std::string_view name, size_t cap, std::string& error);

 private:
  explicit ZipReader(zip* archive) : archive_(archive) {}
  zip* archive_;
};

}  // namespace engine::internal
