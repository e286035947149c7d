/*
 * Works out which files of one model must be downloaded, by comparing a fetched list with the
 * local copies. Run fetches the list and hands its text to Compare, which parses all lines through
 * FileListReader and then passes each to CompareFile, which fills pending_. The parsed lines are
 * views into the text held by Compare's frame, so PendingFileFor copies what has to last. Failures
 * go through Fail and, like a cancel, leave succeeded_ false.
 */
#include "startup/ModelDiff.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/http/HttpService.h"
#include "engine/http/Url.h"
#include "engine/io/SafePath.h"
#include "engine/io/TextFile.h"
#include "engine/scene/Component.h"
#include "startup/internal/FetchSettings.h"
#include "startup/internal/Text.h"

namespace fs = std::filesystem;

namespace {

using startup_internal::Trim;
using startup_internal::TrimEnd;

// As std::isxdigit, which knows no other digits in any locale, without a library call a byte.
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsMd5(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), IsHexDigit);
}

// The next piece of `text` up to `separator` (or the end); `text` moves past it.
std::string_view NextPiece(std::string_view& text, char separator, bool* more) {
  // `more` tells whether a separator was found, not whether text is left: "a|" gives "a" with more
  // true, then an empty piece with more false.
  const size_t at = text.find(separator);
  std::string_view piece = text.substr(0, at);
  *more = at != std::string_view::npos;
  text.remove_prefix(*more ? at + 1 : text.size());
  return piece;
}

}  // namespace

bool PendingFiles::Add(std::string localPath, PendingFile file) {
  // The index copies the path before it is moved into the entry below. For a repeated path the
  // first entry stays as it was.
  auto [it, added] = index_.emplace(localPath, entries_.size());
  if (!added) return false;
  entries_.emplace_back(std::move(localPath), std::move(file));
  return true;
}

const PendingFile* PendingFiles::Find(const std::string& localPath) const {
  auto it = index_.find(localPath);
  // Points into the vector, so a later Add or Clear can invalidate it.
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void PendingFiles::Reserve(size_t files) { index_.reserve(files); }

void PendingFiles::Clear() {
  entries_.clear();
  index_.clear();
}

std::optional<FileListLine> ParseFileListLine(std::string_view line) {
  bool more = false;
  std::string_view path = NextPiece(line, '|', &more);
  if (!more) return std::nullopt;
  std::string_view md5 = Trim(NextPiece(line, '|', &more));
  // A separator after the MD5 is what proves a third piece, even an empty one, which the number
  // check below then refuses.
  if (!more) return std::nullopt;
  std::string_view size = NextPiece(line, '|', &more);
  FileListLine out;
  // The data folder's path is cut of trailing blanks; the URL keeps the path as written.
  const std::string_view local = TrimEnd(path);
  // Without trailing blanks the two are the same text, checked once.
  if (!engine::io::IsSafeListedPath(local) ||
      (local.size() != path.size() && !engine::io::IsSafeListedPath(path)) || !IsMd5(md5))
    return std::nullopt;
  const std::string_view number = Trim(size);
  // The whole piece must be digits: "12kB" parses as 12 but stops before the "k", "-1" fails
  // because the type is unsigned, and a value beyond 64 bits reports an error.
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), out.bytes);
  if (number.empty() || error != std::errc() || end != number.data() + number.size())
    return std::nullopt;
  out.localPath = local;
  out.urlPath = path;
  out.md5 = md5;
  out.size = size;
  return out;
}

std::optional<FileListLine> FileListReader::Next() {
  // After a refusal the reader stays stopped, so line() and lineNumber() go on naming the bad
  // line. A list ending in LF yields one last empty piece, skipped as blank.
  while (more_ && !refused_) {
    line_ = NextPiece(rest_, '\n', &more_);
    // Blank lines count too, so the number matches the line in the file.
    ++number_;
    if (Trim(line_).empty()) continue;
    std::optional<FileListLine> parsed = ParseFileListLine(line_);
    refused_ = !parsed;
    return parsed;
  }
  return std::nullopt;
}

std::optional<PendingFile> PendingFileFor(std::string_view root, const FileListLine& line,
                                          const std::optional<std::string>& localMd5) {
  // An absent MD5 equals no listed one, so a missing file is always downloaded.
  if (localMd5 == line.md5) return std::nullopt;
  return PendingFile{*engine::http::BuildUrl(root, line.urlPath), std::string(line.size),
                     ExpectedFile{line.bytes, std::string(line.md5)}};
}

// The owner is held by reference and must outlive the diff. Data path and root are copied once, so
// the whole diff uses the same ones.
ModelDiff::ModelDiff(engine::Component& owner, std::string model)
    : owner_(owner),
      model_(std::move(model)),
      dataPath_(Util::DataPath()),
      root_(Norvane::AppConst::WebUrlRes) {}

// Only records and logs; the caller has to end the routine itself.
void ModelDiff::Fail(std::string why) {
  failure_ = std::move(why);
  Util::LogError(failure_);
}

bool ModelDiff::SliceIsOver() {
  const double now = owner_.engine().clock().RealTime();
  if (now - costTime_ <= kSliceSeconds) return false;
  // The next slice counts from here, before the caller waits. With a start of 10.0, a call at
  // 10.15 gives false, and one at 10.25 gives true and makes 10.25 the new start.
  costTime_ = now;
  return true;
}

// Static, with the pointer taken by value: the routine's frame then owns a share, and the diff
// survives its waits even if the caller drops it.
engine::Routine ModelDiff::Run(std::shared_ptr<ModelDiff> self) {
  const std::string filePath = self->model_ + "/files.txt";
  if (Util::isLogOpen) Util::Log("LoadUpdate---->>>" + self->root_ + filePath);
  std::optional<std::string> url = engine::http::BuildUrl(self->root_, filePath);
  if (!url) {
    self->Fail("model name refused: " + engine::io::Quoted(self->model_));
    co_return;
  }
  engine::http::HttpSettings settings =
      startup_internal::FetchSettings(self->owner_.engine().http().settings());
  settings.maxBodyBytes = kMaxListBytes;
  auto request = self->owner_.engine().http().Get(*url, settings);
  co_await engine::WaitOperation(request);
  // Tested before the result, so a cancelled fetch is not logged as a failure.
  if (self->cancelled_) co_return;
  if (!request->succeeded()) {
    self->Fail(request->error());
    co_return;
  }
  self->listBytes_ = request->bytes();
  std::string text = request->text();
  // The comparison can last many frames; the response is let go first, as the two copies above are
  // all that is needed.
  request.reset();
  co_await self->owner_.StartRoutine(Compare(self, std::move(text)));
}

engine::Routine ModelDiff::Compare(std::shared_ptr<ModelDiff> self, std::string listText) {
  // Starts the first slice now, so the time spent fetching does not count.
  self->costTime_ = self->owner_.engine().clock().RealTime();
  // The whole list is read first: one bad line refuses it before anything is compared.
  std::vector<FileListLine> lines;
  // One more than the line feeds, for a last line without one: "a\nb" has one LF and two lines.
  lines.reserve(static_cast<size_t>(std::count(listText.begin(), listText.end(), '\n')) + 1);
  FileListReader reader(listText);
  while (std::optional<FileListLine> parsed = reader.Next()) {
    lines.push_back(std::move(*parsed));
    if (self->SliceIsOver()) co_await engine::EndOfFrame{};
    // Cancel may have come during the wait above, so it is tested before the next line.
    if (self->cancelled_) co_return;
  }
  // Next gives nothing both at the end of the list and at a bad line; only this tells them apart.
  if (reader.refused()) {
    self->Fail(self->model_ + "/files.txt line " + std::to_string(reader.lineNumber()) +
               " refused: " + engine::io::Quoted(reader.line()));
    co_return;
  }
  self->pending_.Reserve(lines.size());
  for (const FileListLine& line : lines) {
    // CompareFile has already recorded the failure when it returns false.
    if (!self->CompareFile(line)) co_return;
    if (self->SliceIsOver()) co_await engine::EndOfFrame{};
    if (self->cancelled_) co_return;
  }
  // Reached only when every line was compared; an empty list succeeds with nothing pending.
  self->succeeded_ = true;
}

bool ModelDiff::CompareFile(const FileListLine& line) {
  std::string local = dataPath_;
  local += line.localPath;
  // Listed paths have no empty, "." or ".." segments, so the folder is all before the last
  // slash; each one is made (or found) once per diff.
  const std::string_view folder = std::string_view(local).substr(0, local.rfind('/'));
  // Comparing with the last folder first spares a set lookup for neighbouring files. A folder
  // enters the set only once it exists.
  if (folder != lastFolder_ && !readyFolders_.contains(folder)) {
    std::error_code ec;
    fs::create_directories(fs::path(folder), ec);
    if (ec) {
      Fail("cannot create " + engine::io::Escaped(folder) + ": " + ec.message());
      return false;
    }
    readyFolders_.emplace(folder);
  }
  lastFolder_ = folder;  // lists come sorted: the next file is likely in the same folder
  using Kind = startup_internal::LocalFiles::Kind;
  // Splits at the last slash: "data/Common/a.txt" gives the folder "data/Common" and the name
  // "a.txt".
  const Kind kind = localFiles_.KindOf(folder, std::string_view(local).substr(folder.size() + 1));
  if (kind == Kind::Folder) {
    Fail("cannot update " + engine::io::Escaped(local) + ": a folder stands there");
    return false;
  }
  // Only a regular file is read (a pipe there could block); anything else is replaced.
  std::optional<std::string> localMd5;
  if (kind == Kind::Regular) {
    try {
      localMd5 = md5_.Of(local);
    } catch (const Md5FileError& e) {
      // A local file that cannot be read ends the diff; it is not taken as merely different.
      Fail(engine::io::Escaped(local) + ": " + e.what());
      return false;
    }
  }
  std::optional<PendingFile> file = PendingFileFor(root_, line, localMd5);
  if (!file) return true;
  if (Util::isLogOpen) Util::Log(file->url);
  // A path listed twice keeps its first entry and is logged, but the diff goes on. `local` has
  // been moved from by then, so the message builds the path again.
  if (!pending_.Add(std::move(local), std::move(*file)))
    Util::LogError("localfile key repeat:" + dataPath_ + std::string(line.localPath));
  return true;
}
