#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace engine::io {

namespace {
std::string Reason() { return std::strerror(errno); }

std::filesystem::path SiblingName(const std::filesystem::path& path) {
  std::random_device rd;
  auto name = path.filename().string() + ".tmp" + std::to_string(rd() % 1000000);
  return path.parent_path() / name;
}
}  // namespace

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp = SiblingName(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw FileError("cannot write " + path.string() + ": " + Reason());
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string reason = Reason();
      ::close(fd);
      ::unlink(temp.c_str());
      throw FileError("cannot write " + path.string() + ": " + reason);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string reason = Reason();
    ::unlink(temp.c_str());
    throw FileError("cannot write " + path.string() + ": " + reason);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string reason = Reason();
    ::unlink(temp.c_str());
    throw FileError("cannot replace " + path.string() + ": " + reason);
  }
}

void SyncFileSystem(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileError("cannot flush " + path.string() + ": " + Reason());
  bool ok = ::syncfs(fd) == 0;
  std::string reason = ok ? std::string() : Reason();
  ::close(fd);
  if (!ok) throw FileError("cannot flush " + path.string() + ": " + reason);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError("cannot read " + path.string() + ": " + Reason());
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) throw FileError("cannot read " + path.string() + ": " + Reason());
  return std::move(out).str();
}

}  // namespace engine::io
