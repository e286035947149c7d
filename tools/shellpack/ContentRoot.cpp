/*
 * Prepares a content folder for a build and writes its file lists. Resolve checks the two folders;
 * Stage then copies the packaged root into a staging folder, builds the bundles there and returns
 * the object that the remaining steps work on. The listing methods read the staged folder afresh
 * at each call, and WriteList turns the paths they return into lines with the hash and size of the
 * staged copies.
 */
#include "tools/shellpack/ContentRoot.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "core/Util.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "engine/io/TextFile.h"
#include "tools/shellpack/BundleBuilder.h"
#include "tools/shellpack/PackError.h"

namespace shellpack {

namespace {

namespace fs = std::filesystem;

// The largest signed 32-bit value, 2147483647; a file of exactly this size still passes.
constexpr int64_t kMaxSize = std::numeric_limits<int32_t>::max();
constexpr std::string_view kNotListed[] = {ContentRoot::kSettings, ContentRoot::kVersions};

// A path that the file lists, the extraction and the update can all carry: safe, not one of
// the files the shell keeps for itself, free of the list's field separator and of control
// characters, and without a trailing blank (the update trims it off the local path).
void CheckListedPath(const std::string& relative) {
  // Taking the characters as unsigned keeps UTF-8 bytes from 0x80 up from comparing as negative
  // and being refused as control characters.
  const bool plain = std::none_of(relative.begin(), relative.end(), [](unsigned char c) {
    return c < 0x20 || c == 0x7f || c == '|';
  });
  // The file name test refuses "files.txt" at whatever depth it gets here. Stage skips a model's
  // own list beforehand, so "common/files.txt" is fine in the content while "common/ui/files.txt"
  // is an error.
  if (!plain || !engine::io::IsSafeRelativePath(relative, kNotListed) || relative.back() == ' ' ||
      fs::path(relative).filename() == ContentRoot::kFileList)
    throw PackError(engine::io::Quoted(relative) + " cannot be listed in a files.txt");
}

// True when `inner` is `outer` or lies below it.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  // Whole path components are compared, not text, so "/a/bc" does not count as lying below "/a/b".
  auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  // A trailing slash gives `outer` an empty last component. For "/a/b/" against "/a/b/c" the
  // mismatch stops at that empty component with nothing after it, which still counts as within.
  return o == outer.end() || (std::next(o) == outer.end() && o->empty());
}

void CopyOne(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  // Skipped when the folders could not be made, so the check below reports the first error of the
  // two steps.
  if (!ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) throw PackError("cannot copy " + from.string() + ": " + ec.message());
}

std::string Md5OfFile(const fs::path& file) {
  try {
    return Util::md5file(file.string());
  } catch (const Md5FileError& e) {
    throw PackError("cannot read " + file.string() + ": " + e.what());
  }
}

}  // namespace

ContentRoot::Paths ContentRoot::Resolve(const fs::path& contentArg, const fs::path& outArg) {
  std::error_code ec;
  const fs::path content = fs::weakly_canonical(fs::absolute(contentArg), ec);
  // The output need not exist yet; weakly_canonical resolves the part that does, links included,
  // so the two paths can be compared by component.
  const fs::path out = fs::weakly_canonical(fs::absolute(outArg), ec).lexically_normal();
  // A path without a last name, such as the root "/", is refused.
  if (ec || out.filename().empty()) throw PackError("cannot use " + outArg.string() + " as output");
  if (!fs::is_directory(content / kFolder))
    throw PackError((content / kFolder).string() + " is missing");
  // Both directions matter: an output inside the content could end up being copied into itself,
  // and content inside the output would go when the output is replaced. Equal paths are refused
  // too.
  if (IsWithin(out, content) || IsWithin(content, out))
    throw PackError("the output " + out.string() + " and the content " + content.string() +
                    " must not contain each other");
  return {content, out};
}

ContentRoot ContentRoot::Stage(const fs::path& content, const fs::path& staged, bool keepSettings) {
  const fs::path from = content / kFolder;
  std::error_code ec;
  fs::create_directories(staged, ec);
  if (ec) throw PackError("cannot create " + staged.string() + ": " + ec.message());
  // The loop body shares `ec` but throws when its own calls set it, so an error left after the
  // loop comes from the iteration itself.
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string relative = entry.path().lexically_relative(from).generic_string();
    const std::string name = entry.path().filename().string();
    // is_regular_file follows links, so a link to a file needs the second test to be kept out.
    const bool file = entry.is_regular_file() && !entry.is_symlink();
    // Depth 0 means directly at the root. A "Config.txt" inside a model folder is not skipped here
    // and goes on to the path check.
    if (file && it.depth() == 0 && (name == kSettings || name == kVersions)) {
      if (keepSettings) CopyOne(entry.path(), staged / relative);
      continue;
    }
    // This skip has to come before CheckListedPath, which would refuse a model's "files.txt".
    if (file &&
        ((it.depth() == 0 && name == kAndroidIndex) || (it.depth() == 1 && name == kFileList)))
      continue;  // written afresh by the build
    CheckListedPath(relative);
    // Tested before is_directory, which follows links and would take a linked folder for a plain
    // one.
    if (entry.is_symlink())
      throw PackError(entry.path().string() + " is a symbolic link; content holds plain files");
    if (entry.is_directory()) {
      // Folders are created even when they hold nothing, so an empty model folder still shows up
      // in Folders.
      fs::create_directories(staged / relative, ec);
      if (ec)
        throw PackError("cannot create " + (staged / relative).string() + ": " + ec.message());
      continue;
    }
    if (!file) throw PackError(entry.path().string() + " is not a regular file");
    CopyOne(entry.path(), staged / relative);
  }
  if (ec) throw PackError("cannot read " + from.string() + ": " + ec.message());
  // Built after the copy, so a bundle with the same path as a copied file takes that file's place.
  if (fs::is_regular_file(content / kBundleDescription))
    BundleBuilder::BuildFromFile(content / kBundleDescription, staged);
  return ContentRoot(staged);
}

std::vector<std::string> ContentRoot::Folders() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// A name at the root is already a path relative to the root, so these can be mixed with the paths
// from FilesUnder.
std::vector<std::string> ContentRoot::RootFiles() const {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(path_)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != kSettings && name != kVersions && name != kAndroidIndex)
      files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The paths come in no particular order; WriteList sorts them.
std::vector<std::string> ContentRoot::FilesUnder(const std::string& folder) const {
  std::vector<std::string> paths;
  std::error_code ec;
  const fs::path top = path_ / folder;
  for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // Depth 0 is directly inside `folder` here, so a list never names itself.
    if (it.depth() == 0 && it->path().filename() == kFileList) continue;
    paths.push_back(it->path().lexically_relative(path_).generic_string());
  }
  if (ec) throw PackError("cannot read " + top.string() + ": " + ec.message());
  return paths;
}

ContentRoot::Listed ContentRoot::WriteList(std::vector<std::string> paths,
                                           const std::string& list) const {
  std::sort(paths.begin(), paths.end());
  // Duplicates are not removed: a path given twice is listed and counted twice.
  Listed listed{paths.size(), 0};
  std::string text;
  for (const std::string& path : paths) {
    const fs::path file = path_ / path;
    std::error_code ec;
    // On failure file_size returns a value that is no size, so `ec` is checked before `size` is
    // used.
    auto size = static_cast<int64_t>(fs::file_size(file, ec));
    if (ec) throw PackError("cannot read " + file.string() + ": " + ec.message());
    if (size > kMaxSize) throw PackError(path + " is larger than 2 GiB - 1 byte");
    listed.bytes += size;
    text += fmt::format("{}|{}|{}\n", path, Md5OfFile(file), size);
  }
  std::error_code ec;
  // The list's folder may not exist yet: ResourceFolderBuilder lists the folder "UI" at
  // "ui/files.txt".
  fs::create_directories((path_ / list).parent_path(), ec);
  if (ec)
    throw PackError("cannot create " + (path_ / list).parent_path().string() + ": " + ec.message());
  WriteText(path_ / list, text);
  return listed;
}

void ContentRoot::WriteText(const fs::path& file, const std::string& text) {
  try {
    engine::io::WriteFileAtomic(file, text);
  } catch (const engine::io::FileError& e) {
    throw PackError("cannot write " + file.string() + ": " + e.what());
  }
}

}  // namespace shellpack
