/*
 * Tells whether a name in a folder is missing, a regular file, a folder or something else. KindOf
 * asks ListingOf for the folder's cached names and answers from them when the listing is exact;
 * otherwise, or for a link or unknown type, it calls stat on the full path. A listing stays for
 * the object's life, so a file created after an exact listing was read still counts as missing.
 */
#include "startup/internal/LocalFiles.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace startup_internal {

namespace {

#ifndef FS_CASEFOLD_FL
#define FS_CASEFOLD_FL 0x40000000
#endif

// File systems known to compare names byte for byte unless a folder is marked case-folding;
// any other (vfat, exfat, ntfs, network and user-space ones) may not.
bool NamesMatchExactly(int folder) {
  struct statfs system {};
  if (::fstatfs(folder, &system) != 0) return false;
  switch (static_cast<unsigned long>(system.f_type)) {
    case EXT4_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      break;
    default:
      return false;
  }
  int flags = 0;
  return ::ioctl(folder, FS_IOC_GETFLAGS, &flags) != 0 || (flags & FS_CASEFOLD_FL) == 0;
}

LocalFiles::Kind Stat(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return LocalFiles::Kind::Missing;
  if (S_ISREG(status.st_mode)) return LocalFiles::Kind::Regular;
  if (S_ISDIR(status.st_mode)) return LocalFiles::Kind::Folder;
  return LocalFiles::Kind::Other;
}

}  // namespace

LocalFiles::Kind LocalFiles::KindOf(std::string_view folder, std::string_view name) {
  const Listing& listing = ListingOf(folder);
  if (listing.exact) {
    auto it = listing.types.find(name);
    if (it == listing.types.end()) return Kind::Missing;
    if (it->second == DT_REG) return Kind::Regular;
    if (it->second == DT_DIR) return Kind::Folder;
  }
  // A link, an unknown type or an inexact folder: the file system decides.
  std::string path(folder);
  path += '/';
  path += name;
  return Stat(path);
}

const LocalFiles::Listing& LocalFiles::ListingOf(std::string_view folder) {
  if (last_ != folders_.end() && last_->first == folder) return last_->second;
  last_ = folders_.find(folder);
  if (last_ != folders_.end()) return last_->second;
  // The insertion may rehash and so invalidate iterators, hence last_ is set from its result.
  last_ = folders_.emplace(std::string(folder), Listing{}).first;
  // A new listing starts inexact, so an early return below leaves the folder to stat, and that
  // outcome is cached as well.
  Listing& listing = last_->second;
  const int fd = ::open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return listing;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), &::closedir);
  // A failed fdopendir does not take over the descriptor, so it is closed by hand here; otherwise
  // closedir closes it.
  if (!dir) {
    ::close(fd);
    return listing;
  }
  if (!NamesMatchExactly(fd)) return listing;
  for (;;) {
    // readdir returns null both at the end and on an error; clearing errno first tells them apart.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    listing.types.emplace(entry->d_name, entry->d_type);
  }
  if (errno != 0) {  // a part of it is unknown
    listing.types.clear();
    return listing;
  }
  listing.exact = true;
  return listing;
}

}  // namespace startup_internal
