#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/FileMd5.h"
#include "engine/routine/Routine.h"
#include "startup/DownloadManager.h"
#include "startup/internal/LocalFiles.h"

namespace engine {
class Component;
}

// A file the update downloads: its URL, its size as the list writes it, and what its bytes
// must be before it replaces the local copy.
struct PendingFile {
  std::string url;
  std::string size;
  ExpectedFile expected;
};

// The pending files of an update by local path, in the order the list gave them.
class PendingFiles {
 public:
  // False (and nothing added) when the path is pending already.
  bool Add(std::string localPath, PendingFile file);
  const PendingFile* Find(const std::string& localPath) const;
  // Room in the index for that many paths, so it is not rebuilt as it grows.
  void Reserve(size_t files);
  const std::vector<std::pair<std::string, PendingFile>>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void Clear();

 private:
  std::vector<std::pair<std::string, PendingFile>> entries_;
  std::unordered_map<std::string, size_t> index_;
};

// One line of a model's "files.txt" as the update reads it: views into the line's text,
// which must outlive it (a large list is read without a copy of each piece).
struct FileListLine {
  std::string_view localPath;  // relative to the data folder: the listed path, trailing blanks cut
  std::string_view urlPath;    // relative to the resource root: the listed path as written
  std::string_view md5;        // as listed, surrounding blanks cut
  std::string_view size;       // as written
  uint64_t bytes = 0;
};

// Reads one non-blank line "path|md5|size" (further pieces ignored); nothing for a line the
// update refuses: fewer than three pieces, a path that is not a safe listed path, an MD5
// that is not 32 hex digits or a size that is not a whole number.
std::optional<FileListLine> ParseFileListLine(std::string_view line);

// Reads a model's "files.txt" line by line as the update does: lines end at LF, blank lines
// are skipped, every other line must be a file line. Views the text, which must outlive it.
class FileListReader {
 public:
  explicit FileListReader(std::string_view text) : rest_(text) {}

  // The next listed file; nothing at the end of the list or at a refused line.
  std::optional<FileListLine> Next();
  // Whether the reading stopped at a line it refused: the last line read.
  bool refused() const { return refused_; }
  int lineNumber() const { return number_; }
  std::string_view line() const { return line_; }

 private:
  std::string_view rest_;
  std::string_view line_;
  int number_ = 0;
  bool more_ = true;
  bool refused_ = false;
};

// The download a listed file needs when its local copy has the MD5 `localMd5` (nothing when
// no file stands there): nothing when that copy is the listed one.
std::optional<PendingFile> PendingFileFor(std::string_view root, const FileListLine& line,
                                          const std::optional<std::string>& localMd5);

// Finds what one model needs: fetches its "files.txt" from the resource root, refuses the
// whole list for any bad line, then compares every listed file with the data folder by MD5,
// in slices of 0.2 s of real time with the end of the frame between slices. It deletes and
// writes nothing but missing folders; the fetched list is kept for the update to write once
// every file is in place. Shared: the routine holds it as long as it runs.
class ModelDiff {
 public:
  ModelDiff(engine::Component& owner, std::string model);

  // The whole diff; its routine ends either way, the failure logged.
  static engine::Routine Run(std::shared_ptr<ModelDiff> self);
  // Only the comparison, of a list already fetched.
  static engine::Routine Compare(std::shared_ptr<ModelDiff> self, std::string listText);

  // Ends the routines at their next step, with nothing found.
  void Cancel() { cancelled_ = true; }

  bool succeeded() const { return succeeded_; }
  const std::string& failure() const { return failure_; }
  PendingFiles& pending() { return pending_; }
  // The list as the server sent it.
  const std::string& listBytes() const { return listBytes_; }

  static constexpr double kSliceSeconds = 0.2;
  // Larger lists are refused: at about 80 bytes a line this is over 800,000 files.
  static constexpr uint64_t kMaxListBytes = uint64_t{64} * 1024 * 1024;

 private:
  // Looks strings up by view.
  struct FolderHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  void Fail(std::string why);
  bool SliceIsOver();
  bool CompareFile(const FileListLine& line);

  engine::Component& owner_;
  std::string model_;
  std::string dataPath_;
  std::string root_;
  PendingFiles pending_;
  std::string listBytes_;
  std::string failure_;
  bool succeeded_ = false;
  bool cancelled_ = false;
  double costTime_ = 0;
  std::unordered_set<std::string, FolderHash, std::equal_to<>> readyFolders_;
  std::string lastFolder_;
  startup_internal::LocalFiles localFiles_;
  FileMd5 md5_;
};
