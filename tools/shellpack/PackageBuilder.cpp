#include "tools/shellpack/PackageBuilder.h"

#include "core/Util.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <random>

#include <fmt/format.h>

#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "tools/shellpack/BundleBuilder.h"
#include "tools/shellpack/PackError.h"

namespace shellpack {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRoot = "StreamingAssets";
constexpr const char* kFileList = "files.txt";
constexpr const char* kAndroidIndex = "forAndriodFiles.txt";
constexpr int64_t kMaxSize = std::numeric_limits<int32_t>::max();

std::string Md5OfFile(const fs::path& file) {
  try {
    return Util::md5file(file.string());
  } catch (const Md5FileError& e) {
    throw PackError("cannot read " + file.string() + ": " + e.what());
  }
}

// A path that the file lists and the extraction can carry: safe, and free of the list's
// field separator and line ends.
void CheckListedPath(const std::string& relative) {
  if (!engine::io::IsSafeRelativePath(relative) ||
      relative.find_first_of("|\r\n") != std::string::npos)
    throw PackError("\"" + relative + "\" cannot be listed in a files.txt");
}

void CheckModelName(const std::string& name) {
  if (!engine::io::IsSafeRelativePath(name) || name.find_first_of("-;|\r\n") != std::string::npos)
    throw PackError("model folder \"" + name + "\" must not contain \"-\", \";\" or \"|\"");
}

// True when `inner` is `outer` or lies below it.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return o == outer.end() || (std::next(o) == outer.end() && o->empty());
}

void CopyOne(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (!ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) throw PackError("cannot copy " + from.string() + ": " + ec.message());
}

void WriteText(const fs::path& file, const std::string& text) {
  try {
    engine::io::WriteFileAtomic(file, text);
  } catch (const engine::io::FileError& e) {
    throw PackError("cannot write " + file.string() + ": " + e.what());
  }
}

// Copies the packaged root, leaving out the lists that the builder writes itself.
void CopyRoot(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) throw PackError("cannot create " + to.string() + ": " + ec.message());
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::string relative = entry.path().lexically_relative(from).generic_string();
    CheckListedPath(relative);
    if (entry.is_symlink())
      throw PackError(entry.path().string() + " is a symbolic link; packages hold plain files");
    if (entry.is_directory()) {
      fs::create_directories(to / relative, ec);
      if (ec) throw PackError("cannot create " + (to / relative).string() + ": " + ec.message());
      continue;
    }
    if (!entry.is_regular_file()) throw PackError(entry.path().string() + " is not a regular file");
    bool generated =
        relative == kAndroidIndex || (it.depth() == 1 && entry.path().filename() == kFileList);
    if (!generated) CopyOne(entry.path(), to / relative);
  }
  if (ec) throw PackError("cannot read " + from.string() + ": " + ec.message());
}

// `extra`: files at the root that belong to this model (the manifest bundle of the base model).
PackagedModel ListModel(const fs::path& root, const std::string& name,
                        const std::vector<std::string>& extra = {}) {
  std::vector<std::string> paths = extra;
  std::error_code ec;
  const fs::path folder = root / name;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    if (it.depth() == 0 && it->path().filename() == kFileList) continue;
    paths.push_back(it->path().lexically_relative(root).generic_string());
  }
  if (ec) throw PackError("cannot read " + folder.string() + ": " + ec.message());
  std::sort(paths.begin(), paths.end());

  PackagedModel model{name, paths.size(), 0};
  std::string list;
  for (const std::string& path : paths) {
    const fs::path file = root / path;
    auto size = static_cast<int64_t>(fs::file_size(file, ec));
    if (ec) throw PackError("cannot read " + file.string() + ": " + ec.message());
    if (size > kMaxSize) throw PackError(path + " is larger than 2 GiB - 1 byte");
    model.bytes += size;
    list += fmt::format("{}|{}|{}\n", path, Md5OfFile(file), size);
  }
  WriteText(folder / kFileList, list);
  return model;
}

// The sibling folder the package is assembled in; removed unless published.
class StagingFolder {
 public:
  explicit StagingFolder(const fs::path& out) {
    std::random_device random;
    path_ =
        out.parent_path() / fmt::format(".{}.building-{:08x}", out.filename().string(), random());
    std::error_code ec;
    fs::create_directories(path_, ec);
    if (ec) throw PackError("cannot create " + path_.string() + ": " + ec.message());
  }
  ~StagingFolder() {
    std::error_code ec;
    if (!published_) fs::remove_all(path_, ec);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  const fs::path& path() const { return path_; }

  // Puts the staged folder at `out`, replacing an earlier package there.
  void Publish(const fs::path& out) {
    std::error_code ec;
    fs::path old;
    if (fs::exists(fs::symlink_status(out, ec))) {
      if (!fs::is_directory(fs::symlink_status(out, ec)))
        throw PackError(out.string() + " exists and is not a folder");
      old = path_;
      old += ".old";
      fs::rename(out, old, ec);
      if (ec) throw PackError("cannot move the old " + out.string() + " aside: " + ec.message());
    }
    fs::rename(path_, out, ec);
    if (ec) {
      std::error_code ignored;
      if (!old.empty()) fs::rename(old, out, ignored);
      throw PackError("cannot move the package to " + out.string() + ": " + ec.message());
    }
    published_ = true;
    if (!old.empty()) fs::remove_all(old, ec);
  }

 private:
  fs::path path_;
  bool published_ = false;
};

}  // namespace

std::vector<PackagedModel> PackageBuilder::Build(const fs::path& contentArg,
                                                 const fs::path& outArg) {
  std::error_code ec;
  const fs::path content = fs::weakly_canonical(fs::absolute(contentArg), ec);
  const fs::path out = fs::weakly_canonical(fs::absolute(outArg), ec).lexically_normal();
  if (ec || out.filename().empty()) throw PackError("cannot use " + outArg.string() + " as output");
  const fs::path scene = content / "StartScene.json";
  const fs::path root = content / kRoot;
  if (!fs::is_regular_file(scene)) throw PackError(scene.string() + " is missing");
  if (!fs::is_directory(root)) throw PackError(root.string() + " is missing");
  for (const char* kept : {"Config.txt", "Version.txt"})
    if (!fs::is_regular_file(root / kept)) throw PackError((root / kept).string() + " is missing");
  if (IsWithin(out, content) || IsWithin(content, out))
    throw PackError("the output " + out.string() + " and the content " + content.string() +
                    " must not contain each other");

  StagingFolder staging(out);
  const fs::path stagedRoot = staging.path() / kRoot;
  CopyOne(scene, staging.path() / "StartScene.json");
  CopyRoot(root, stagedRoot);
  if (fs::is_regular_file(content / kBundleDescription))
    BundleBuilder::BuildFromFile(content / kBundleDescription, stagedRoot);

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(stagedRoot))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  if (names.empty()) throw PackError(root.string() + " holds no model folder");

  // Files at the root besides the settings, the versions and the index (the manifest
  // bundle) travel with the base model, so extraction and updates carry them too.
  std::vector<std::string> rootFiles;
  for (const auto& entry : fs::directory_iterator(stagedRoot)) {
    std::string file = entry.path().filename().string();
    if (entry.is_regular_file() && file != "Config.txt" && file != "Version.txt" &&
        file != kAndroidIndex)
      rootFiles.push_back(file);
  }
  auto isBase = [](const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower == "common";
  };
  auto base = std::find_if(names.begin(), names.end(), isBase);
  const std::string& baseModel = base != names.end() ? *base : names.front();

  std::vector<PackagedModel> models;
  int64_t total = 0;
  std::string index;
  for (const std::string& name : names) {
    CheckModelName(name);
    models.push_back(
        ListModel(stagedRoot, name, name == baseModel ? rootFiles : std::vector<std::string>{}));
    total += models.back().bytes;
    if (total > kMaxSize) throw PackError("the listed files add up to more than 2 GiB - 1 byte");
    index += (index.empty() ? "" : "-") + name;
  }
  WriteText(stagedRoot / kAndroidIndex, fmt::format("{};{}", index, total));
  staging.Publish(out);
  return models;
}

}  // namespace shellpack
