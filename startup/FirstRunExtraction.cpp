/*
 * Rebuilds the data folder from the packaged content as a chain of engine routines. Run deletes
 * the old folder, finds the models and the total size, awaits one CopyModel after another, flushes
 * the file system and only then copies the package's own files. A step that fails records its
 * reason through Fail and returns early; callers learn of it from an ok flag or from failed_, and
 * succeeded_ is set only after the last copy. Progress goes out over Messenger and through two
 * counters on the owning GameManager.
 */
#include "startup/FirstRunExtraction.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/NotiConst.h"
#include "core/Util.h"
#include "core/UtilCs.h"
#include "engine/Engine.h"
#include "engine/http/HttpService.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "engine/io/TextFile.h"
#include "startup/GameManager.h"
#include "startup/internal/PackageLists.h"

namespace fs = std::filesystem;

namespace {

int32_t Saturate(int64_t v) {
  // The running total is 64-bit but the owner's counters are 32-bit: 3,000,000,000 becomes
  // 2,147,483,647 and a negative value becomes 0.
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// Refuses to delete anything but an absolute folder below the root of the file system.
bool SafeToDelete(const fs::path& folder) {
  // On a POSIX path "/data/app" passes, while "files" is not absolute, "/" has nothing below the
  // root and "/." names the root again.
  return folder.is_absolute() && folder.has_relative_path() && folder.relative_path() != ".";
}

// "cannot VERB PATH: reason", naming what failed in the data folder.
std::string Cannot(const char* verb, const fs::path& path, const std::error_code& ec) {
  return std::string("cannot ") + verb + " " + engine::io::Escaped(path.string()) + ": " +
         ec.message();
}

}  // namespace

bool FirstRunExtraction::android() const {
  return owner_.engine().device().platform == engine::Platform::Android;
}

void FirstRunExtraction::Fail(std::string why) {
  // The first failure is the one kept and logged; later ones are dropped.
  if (failed_) return;
  failed_ = true;
  failure_ = std::move(why);
  Util::LogError("extraction failed: " + failure_);
}

// Adds the size given in the list, not the bytes written. Sizes 100 and 50 show as 100, then 150.
void FirstRunExtraction::Count(int64_t size) {
  extracted_ += size;
  owner_.curExtractFile = Saturate(extracted_);
}

void FirstRunExtraction::SendProgress() {
  Messenger::Broadcast<std::vector<int32_t>>(
      GameEvent2::ExtractFileProgress,
      std::vector<int32_t>{owner_.curExtractFile, owner_.allNeedExtractFile});
}

// Turns a FileError into a noted failure and a false result; other exceptions pass through to the
// caller.
bool FirstRunExtraction::Noted(const std::function<void()>& fileOperation) {
  try {
    fileOperation();
    return true;
  } catch (const engine::io::FileError& e) {
    Fail(e.what());
    return false;
  }
}

bool FirstRunExtraction::WriteBytes(const std::string& to, const std::string& bytes, Write mode) {
  return Noted([&] {
    if (mode == Write::Atomic)
      engine::io::WriteFileAtomic(to, bytes);
    else
      engine::io::WriteFile(to, bytes);
  });
}

bool FirstRunExtraction::CopyLocalFile(const std::string& from, const std::string& to, Write mode) {
  // The errors name the side that failed: "cannot read" the package, "cannot write" the data.
  return Noted([&] {
    if (mode == Write::Atomic)
      engine::io::WriteFileAtomic(to, engine::io::ReadFileBytes(from));
    else
      engine::io::CopyFile(from, to);
  });
}

bool FirstRunExtraction::MakeFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Tests ec and not the return value, because create_directories also returns false when the
  // folder already exists.
  if (ec) Fail(Cannot("create", folder, ec));
  return !ec;
}

// The flag behind ok lives in the calling routine, which must await this one before it reads the
// flag or ends.
engine::Routine FirstRunExtraction::CopyFile(std::string from, std::string to, bool* ok,
                                             Write mode) {
  *ok = false;
  if (!android()) {
    *ok = CopyLocalFile(from, to, mode);
    co_return;
  }
  auto request = owner_.engine().http().Get(from);
  engine::WaitOperation done(request);
  co_await done;
  if (!request->succeeded()) {
    Fail(request->error().empty() ? "cannot read " + engine::io::Escaped(from) : request->error());
    co_return;
  }
  *ok = WriteBytes(to, request->bytes(), mode);
}

engine::Routine FirstRunExtraction::CopyModel(std::string resPath, std::string dataPath,
                                              std::string model) {
  // The name is joined straight into folder paths, so it must be a single segment: "a/b" is
  // refused.
  if (!engine::io::IsSafeRelativePath(model, PackageLists::kOwnFiles) ||
      model.find('/') != std::string::npos) {
    Fail("model name refused: " + engine::io::Quoted(model));
    co_return;
  }
  if (!MakeFolder(dataPath + model)) co_return;
  Messenger::Broadcast<std::string>(GameEvent2::ExtractFileUpdate, prefix_ + "files.txt");
  std::string list = dataPath + model + "/files.txt";
  bool ok = false;
  if (android()) {
    engine::RoutineHandle copy =
        owner_.StartRoutine(CopyFile(resPath + model + "/files.txt", list, &ok, Write::Plain));
    co_await copy;
  } else {
    ok = CopyLocalFile(resPath + model + "/files.txt", list, Write::Plain);
  }
  if (!ok) co_return;

  std::vector<std::string> lines;
  // Reads the list back from the data folder, so both platforms share the parsing below.
  if (!Noted([&] { lines = engine::io::SplitLines(engine::io::ReadText(list)); })) co_return;
  sliceStart_ = owner_.engine().clock().RealTime();
  int number = 0;
  for (const std::string& line : lines) {
    ++number;
    auto entry = PackageLists::ParseFileLine(line, dataPath);
    if (!entry) {
      Fail(engine::io::Escaped(model) + "/files.txt line " + std::to_string(number) +
           " refused: " + engine::io::Quoted(line));
      co_return;
    }
    const std::string& path = entry->path;
    const fs::path& target = entry->target;
    // Counted before the copy, so the progress sent here already includes the file about to be
    // written.
    Count(entry->size);
    Messenger::Broadcast<std::string>(GameEvent2::ExtractFileUpdate, prefix_ + Util::md5(path));
    SendProgress();
    std::error_code ec;
    // A target that does not exist sets no error, so ec reports only a removal that really failed.
    fs::remove(target, ec);
    if (ec) {
      Fail(Cannot("remove", target, ec));
      co_return;
    }
    if (!MakeFolder(target.parent_path())) co_return;
    if (android()) {
      engine::RoutineHandle copy =
          owner_.StartRoutine(CopyFile(resPath + path, target.string(), &ok, Write::Plain));
      co_await copy;
    } else {
      ok = CopyLocalFile(resPath + path, target.string(), Write::Plain);
    }
    if (!ok) co_return;
    double now = owner_.engine().clock().RealTime();
    // Local copies do not suspend, so a long list would hold up the frame without this yield. If
    // each file takes 0.04 on the clock, the third brings the slice to 0.12 and the routine waits
    // for the frame's end.
    if (now - sliceStart_ > 0.1) {
      sliceStart_ = now;
      co_await engine::EndOfFrame{};
    }
  }
}

engine::Routine FirstRunExtraction::Run() {
  Messenger::Broadcast<>(GameEvent2::BeginExtractFile);
  std::string dataPath = Util::DataPath();
  std::string resPath = Util::AppContentPath();
  // Must be set before a CopyModel starts, since its update messages begin with this prefix.
  prefix_ = Norvane::GameManager::GetLanguageVal(10);

  std::error_code ec;
  // Without the trailing "/" a file or a link standing at the data folder's place is looked at
  // itself: it is removed like an old folder, and a link is never followed.
  fs::path data = fs::path(dataPath).parent_path();
  // Without a persistent folder the data path would be a folder at the file system's root.
  if (owner_.engine().device().persistentDataPath.empty()) {
    Fail("no persistent data folder is set");
    co_return;
  }
  // symlink_status looks at a link itself, so even a dangling one is found and removed here.
  if (fs::exists(fs::symlink_status(data, ec))) {
    if (!SafeToDelete(data)) {
      Fail("refusing to delete the data folder " + engine::io::Escaped(dataPath));
      co_return;
    }
    fs::remove_all(data, ec);
    if (ec) {
      Fail(Cannot("remove", data, ec));
      co_return;
    }
  }
  if (!MakeFolder(data)) co_return;

  std::vector<std::string> models;
  if (android()) {
    auto index = owner_.engine().http().Get(resPath + "forAndriodFiles.txt");
    co_await engine::WaitOperation(index);
    if (!index->succeeded()) {
      Fail(index->error());
      co_return;
    }
    auto parsed = PackageLists::ParseAndroidIndex(index->text());
    if (!parsed) {
      Fail("forAndriodFiles.txt is malformed");
      co_return;
    }
    // The total must be in place before the first CopyModel sends progress against it.
    owner_.allNeedExtractFile = Saturate(parsed->total);
    models = std::move(parsed->models);
  } else {
    if (!fs::is_directory(resPath)) {
      Fail("no packaged content at " + engine::io::Escaped(resPath));
      co_return;
    }
    owner_.allNeedExtractFile = UtilCs::GetDirectoryLength(resPath);
    // Only direct subfolders count as models; plain files beside them are passed over.
    for (auto& entry : fs::directory_iterator(resPath, ec))
      if (entry.is_directory()) models.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting makes the copy order repeatable.
    std::sort(models.begin(), models.end());
  }

  // Models run strictly one after another, because they share the byte count and the time slice.
  for (const std::string& model : models) {
    engine::RoutineHandle copy = owner_.StartRoutine(CopyModel(resPath, dataPath, model));
    co_await copy;
    // CopyModel has no result flag, so failed_ is how its outcome gets back here.
    if (failed_) co_return;
  }
  // The listed files reach the disk before "Version.txt" can mark the folder complete.
  if (!Noted([&] { engine::io::SyncFileSystem(dataPath); })) co_return;
  // Awaiting each copy keeps the list's order on disk. These files announce themselves but do not
  // add to the byte count.
  for (std::string_view own : PackageLists::kOwnFiles) {
    const std::string name(own);
    Messenger::Broadcast<std::string>(GameEvent2::ExtractFileUpdate, prefix_ + Util::md5(name));
    bool ok = false;
    engine::RoutineHandle copy =
        owner_.StartRoutine(CopyFile(resPath + name, dataPath + name, &ok, Write::Atomic));
    co_await copy;
    if (!ok) co_return;
  }
  succeeded_ = true;
  Messenger::Broadcast<std::string>(NotiConst::UPDATE_MESSAGE, "释放完成！！！！！");
  // succeeded() is already true during this wait, but a routine awaiting Run resumes only after
  // it.
  co_await engine::WaitSeconds{0.1};
}
