/*
 * Reads, writes, copies and flushes files through raw POSIX calls, turning each failure into a
 * FileError that carries the system's reason. Descriptors are held by an owning type, so a throw
 * closes them on the way out. The atomic write goes through a temporary sibling and a rename,
 * while the plain write and the copy truncate the target directly.
 */
#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "engine/io/TextFile.h"
#include "engine/io/internal/Descriptor.h"

namespace engine::io {

namespace {

using internal::Descriptor;
using internal::Reason;
using internal::Throw;
using internal::WriteAll;

// The temporary file shares the target's folder because rename cannot cross file systems. The
// random suffix makes it unlikely that two writers pick the same name.
std::filesystem::path SiblingName(const std::filesystem::path& path) {
  std::random_device rd;
  auto name = path.filename().string() + ".tmp" + std::to_string(rd() % 1000000);
  return path.parent_path() / name;
}

// Opens a regular file for reading. Non-blocking, so a pipe standing there cannot hang the
// open; a regular file reads the same either way.
Descriptor OpenRegular(const std::filesystem::path& path, off_t* size) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) Throw("read", path, Reason());
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) Throw("read", path, Reason());
  // Opening a folder read-only succeeds, so it has to be caught here; EISDIR gives it the system's
  // own wording.
  if (S_ISDIR(st.st_mode)) Throw("read", path, Reason(EISDIR));
  if (!S_ISREG(st.st_mode)) Throw("read", path, "not a regular file");
  if (size != nullptr) *size = st.st_size;
  return fd;
}

Descriptor OpenForWrite(const std::filesystem::path& path) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) Throw("write", path, Reason());
  return fd;
}

}  // namespace

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp = SiblingName(path);
  Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) Throw("write", path, Reason());
  // Takes the error by value because unlink may overwrite errno before the message is built.
  auto fail = [&](int error) {
    ::unlink(temp.c_str());
    Throw("write", path, Reason(error));
  };
  if (!WriteAll(fd.get(), bytes)) fail(errno);
  // The bytes must reach the disk before the rename, or a crash could leave the new name on
  // incomplete content.
  if (::fsync(fd.get()) != 0) fail(errno);  // the descriptor closes on the way out
  if (!fd.Close()) fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // Saved before unlink can change errno.
    std::string reason = Reason();
    ::unlink(temp.c_str());
    Throw("replace", path, reason);
  }
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  Descriptor fd = OpenForWrite(path);
  // The close runs only after a full write, so errno belongs to whichever step failed.
  if (!WriteAll(fd.get(), bytes) || !fd.Close()) Throw("write", path, Reason());
}

void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  Descriptor in = OpenRegular(from, nullptr);
  Descriptor out = OpenForWrite(to);
  std::string buffer(256 * 1024, '\0');
  for (;;) {
    ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0) {
      // A signal interrupted the read before any data arrived, so it is simply tried again.
      if (errno == EINTR) continue;
      Throw("read", from, Reason());
    }
    if (n == 0) break;
    if (!WriteAll(out.get(), std::string_view(buffer.data(), static_cast<size_t>(n))))
      Throw("write", to, Reason());
  }
  // Some file systems report a write error only at close, so the copy counts as done only after
  // this.
  if (!out.Close()) Throw("write", to, Reason());
}

void SyncFileSystem(const std::filesystem::path& path) {
  // The descriptor only selects the file system, so read access is enough and a folder works too.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) Throw("flush", path, Reason());
  if (::syncfs(fd.get()) != 0) Throw("flush", path, Reason());
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  off_t size = 0;
  Descriptor fd = OpenRegular(path, &size);
  std::string out;
  // The size is just a hint for the allocation. The loop reads until end of file, so a file that
  // grew, or one that reports size 0, is still read to its end.
  if (size > 0) out.reserve(static_cast<size_t>(size));
  char chunk[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw("read", path, Reason());
    }
    if (n == 0) return out;
    out.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace engine::io
