#include "engine/io/StagedFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace engine::io {

using internal::Reason;
using internal::Throw;

std::filesystem::path StagedFile::StagedPathOf(const std::filesystem::path& target) {
  std::filesystem::path staged = target;
  staged += ".part";
  return staged;
}

StagedFile::StagedFile(std::filesystem::path target)
    : target_(std::move(target)), staged_(StagedPathOf(target_)) {
  // A leftover is removed first and the new one made exclusively, so a link standing there is
  // replaced, never written through.
  if (::unlink(staged_.c_str()) != 0 && errno != ENOENT) Throw("write", target_, Reason());
  fd_ = internal::Descriptor(
      ::open(staged_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd_) Throw("write", target_, Reason());
}

StagedFile::~StagedFile() {
  if (done_) return;
  fd_.Close();
  ::unlink(staged_.c_str());
}

void StagedFile::Append(std::string_view bytes) {
  if (!internal::WriteAll(fd_.get(), bytes)) Throw("write", target_, Reason());
  size_ += bytes.size();
}

void StagedFile::Restart() {
  if (::ftruncate(fd_.get(), 0) != 0 || ::lseek(fd_.get(), 0, SEEK_SET) != 0)
    Throw("write", target_, Reason());
  size_ = 0;
}

void StagedFile::MoveIn(Commit mode) {
  // Starts writing the bytes out now, without waiting, so a flush that follows a batch of
  // files (an update before it records them as current) finds little left to do.
  ::sync_file_range(fd_.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
  if (!fd_.Close()) Throw("write", target_, Reason());
  int moved = mode == Commit::Replace ? ::rename(staged_.c_str(), target_.c_str())
                                      : ::renameat2(AT_FDCWD, staged_.c_str(), AT_FDCWD,
                                                    target_.c_str(), RENAME_NOREPLACE);
  if (moved != 0 && mode == Commit::CreateNew && errno == EINVAL) {
    // A file system without the exclusive rename: a hard link is created only where nothing is.
    moved = ::link(staged_.c_str(), target_.c_str());
    if (moved == 0) ::unlink(staged_.c_str());
  }
  if (moved != 0) Throw("write", target_, Reason());  // the destructor removes the sibling
  done_ = true;
}

}  // namespace engine::io
