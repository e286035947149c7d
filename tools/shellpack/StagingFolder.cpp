/*
 * Assembles output under a temporary sibling name, then moves it into place by renaming. Publish
 * picks between a plain rename, an atomic exchange and a two-step replacement; published_ tells
 * the destructor whether path_ still needs deleting.
 */
#include "tools/shellpack/StagingFolder.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <random>
#include <system_error>

#include <fmt/format.h>

#include "tools/shellpack/PackError.h"

namespace shellpack {

namespace fs = std::filesystem;

namespace {

// Exchanges two existing folders in one step; false where the file system cannot.
bool Exchange(const fs::path& a, const fs::path& b, std::error_code& ec) {
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
  // These three codes mean the exchange is unsupported, so ec stays clear and Publish falls back
  // to two renames; with other codes it throws.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
    ec = std::error_code(errno, std::generic_category());
  return false;
}

}  // namespace

StagingFolder::StagingFolder(const fs::path& out) {
  std::random_device random;
  // For "build/res" this gives a name like "build/.res.building-0012abcd"; sharing the parent lets
  // a rename suffice.
  path_ = out.parent_path() / fmt::format(".{}.building-{:08x}", out.filename().string(), random());
  std::error_code ec;
  fs::create_directories(path_, ec);
  if (ec) throw PackError("cannot create " + path_.string() + ": " + ec.message());
}

StagingFolder::~StagingFolder() {
  std::error_code ec;
  if (!published_) fs::remove_all(path_, ec);
}

void StagingFolder::Publish(const fs::path& out) {
  std::error_code ec;
  // Links are not followed, so a symlink at out is refused even if it points to a folder.
  const fs::file_status status = fs::symlink_status(out, ec);
  if (!fs::exists(status)) {
    fs::rename(path_, out, ec);
    if (ec) throw PackError("cannot move the output to " + out.string() + ": " + ec.message());
    published_ = true;
    return;
  }
  if (!fs::is_directory(status)) throw PackError(out.string() + " exists and is not a folder");
  // published_ must stay false here.
  if (Exchange(path_, out, ec)) {
    // The staging name now holds the earlier output, which the destructor removes.
    return;
  }
  if (ec) throw PackError("cannot replace " + out.string() + ": " + ec.message());
  fs::path old = path_;
  old += ".old";
  fs::rename(out, old, ec);
  if (ec) throw PackError("cannot move the old " + out.string() + " aside: " + ec.message());
  fs::rename(path_, out, ec);
  // Restores the earlier output; a second failure is ignored so the first is reported.
  if (ec) {
    std::error_code ignored;
    fs::rename(old, out, ignored);
    throw PackError("cannot move the output to " + out.string() + ": " + ec.message());
  }
  published_ = true;
  fs::remove_all(old, ec);
}

}  // namespace shellpack
