#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "engine/io/AtomicFile.h"
#include "engine/io/TextFile.h"

namespace engine::io::internal {

inline std::string Reason(int error) { return std::strerror(error); }
inline std::string Reason() { return Reason(errno); }

// "cannot VERB PATH: reason" as a FileError.
[[noreturn]] inline void Throw(const char* verb, const std::filesystem::path& path,
                               std::string reason) {
  throw FileError(std::string("cannot ") + verb + " " + Escaped(path.string()) + ": " + reason);
}

// Owns one open descriptor; every way out closes it.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now and answers whether the close reported no error (errno holds it otherwise).
  bool Close() {
    int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Writes all of `bytes`; false with errno set on failure.
inline bool WriteAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace engine::io::internal
