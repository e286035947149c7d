/*
 * Runs the content version check at start and updates one model at a time. BeginUpdateVersion
 * leads to OnBeginVersionUpate, which either finishes at once or starts a routine that compares
 * the remote versions with the installed ones and hands an outdated "common" to UpdateVersion. An
 * update then goes through a diff, an answer (given automatically for small sizes), the downloads
 * and the recording of the new version. Routines and callbacks can outlive the update they belong
 * to, so each update takes a number from run_ and checks it with IsRun after a wait. versionDic
 * holds what is installed, needVersion what is wanted, and an update is due where they differ.
 */
#include "startup/VersionManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "core/AppConst.h"
#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/NotiConst.h"
#include "core/TimerManager.h"
#include "core/UIEvent.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/http/HttpService.h"
#include "engine/http/Url.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"
#include "engine/io/TextFile.h"
#include "startup/GameManager.h"
#include "startup/internal/FetchSettings.h"
#include "startup/internal/Text.h"

using Norvane::AppConst;
namespace fs = std::filesystem;

namespace {

using startup_internal::TextFormOf;
using startup_internal::Trim;

// The one model whose questions and failures are handled here with message boxes. Those of other
// models go to script functions through CallScript.
constexpr const char* kCommon = "common";
constexpr const char* kFramework = "framework";
constexpr const char* kProgressPanel = "Common/UI/ReleaseOrUpdate/ReleaseOrUpdate";

std::string Lower(std::string text) {
  // tolower is undefined for negative values, so the characters pass through unsigned char first.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A size text of the list as a 32-bit float; blanks around it (the CR of CR LF) are allowed.
float SizeOf(std::string_view text) {
  // from_chars does not skip leading blanks, hence the trim. Text that is no number leaves the
  // value at 0, so such a file counts as empty in the size totals; "2048\r" gives 2048.
  text = Trim(text);
  float value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The search goes on behind the inserted text, so a replacement that itself contains `from` is not
// expanded again. `from` must not be empty, as an empty pattern matches at every position.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

float Seconds(engine::Engine& engine) { return static_cast<float>(engine.clock().RealTime()); }

}  // namespace

void VersionManager::Init() {
  Manager::Init();
  versionPath = Util::DataPath() + "Version.txt";
  versionDic.Clear();
  needVersion.Clear();
  Messenger::AddListener(GameEvent2::BeginUpdateVersion, this,
                         &VersionManager::OnBeginVersionUpate);
  Messenger::AddListener(NotiConst::UPDATE_DOWNLOAD, this, &VersionManager::OnThreadCompleted);
  Messenger::AddListener(GameEvent2::DownloadFileSizeChange, this,
                         &VersionManager::DownloadFileSizeChange);
}

// Takes off exactly the three listeners that Init adds; a listener added there needs its
// counterpart here.
void VersionManager::Release() {
  Manager::Release();
  Messenger::RemoveListener(GameEvent2::BeginUpdateVersion, this,
                            &VersionManager::OnBeginVersionUpate);
  Messenger::RemoveListener(NotiConst::UPDATE_DOWNLOAD, this, &VersionManager::OnThreadCompleted);
  Messenger::RemoveListener(GameEvent2::DownloadFileSizeChange, this,
                            &VersionManager::DownloadFileSizeChange);
}

void VersionManager::OnDestroy() {
  Manager::OnDestroy();
  // The diff was built with a reference to this manager and may still be running, so it is
  // cancelled here.
  if (diff_) diff_->Cancel();
  if (downloadingTimerID != 0) TimerManager::RemoveTimer(downloadingTimerID);
}

// ---- installed versions -------------------------------------------------------------------

void VersionManager::ReadVersion() {
  // The changed path stays in the member, so later calls of WriteVersion go to the editor's file
  // as well.
  if (AppConst::IsUseEditorRes) versionPath = AppConst::EditorResPath() + "/Version.txt";
  KeyValueFile::ReadInto(versionPath, versionDic);
  // The defaults are set in memory only and reach the file with the next WriteVersion. They let
  // the later comparisons rely on both keys being present.
  for (const char* key : {kFramework, kCommon}) {
    if (versionDic.Contains(key)) continue;
    versionDic.Set(key, "0");
    if (Util::isWarningOpen)
      Util::LogWarning(fmt::format("the installed versions have no \"{}\": read as \"0\"", key));
  }
}

void VersionManager::WriteVersion() { KeyValueFile::Write(versionPath, versionDic); }

// Makes the wanted versions equal to the installed ones, so that IsLastVersion holds for every
// installed model when no remote list is read.
void VersionManager::SetVersionAndNeedVersion() {
  for (const auto& [key, value] : versionDic.entries()) needVersion.Set(key, value);
}

bool VersionManager::ParseRemoteVersion(std::string_view text, KeyValueTable& into) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Entries are gathered in a table of their own and copied to `into` only after all checks, so a
  // refused text leaves the caller's table as it was.
  KeyValueTable remote;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without LF has no end position; the whole rest is then consumed, which ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const size_t first = line.find('-');
    if (first == std::string_view::npos) continue;
    const size_t second = line.find('-', first + 1);
    const std::string_view key = Trim(line.substr(0, first));
    // The value ends at a second "-" if there is one. In "common-1.2-900" the dashes are at 6 and
    // 10, so 10 - 6 - 1 = 3 characters are taken: "1.2". Without a second dash the rest of the
    // line is the value.
    const std::string_view value = Trim(line.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
    // The installed versions end their lines at CR too: such a version, once stored, would
    // leave that file unreadable.
    if (value.find('\r') != std::string_view::npos) return false;
    remote.Set(std::string(key), std::string(value));
  }
  if (!remote.Contains(kFramework) || !remote.Contains(kCommon)) return false;
  // Merges rather than replaces: keys that the remote text does not name keep their earlier value
  // in `into`.
  for (const auto& [key, value] : remote.entries()) into.Set(key, value);
  return true;
}

// ---- the check ----------------------------------------------------------------------------

void VersionManager::OnBeginVersionUpate() {
  ReadVersion();
  // Editor resources take their wanted versions from the installed ones in both modes. In update
  // mode the remote list is merged over them later; without it, the other case is covered by the
  // call further down.
  if (AppConst::IsUseEditorRes) SetVersionAndNeedVersion();
  if (AppConst::UpdateMode) {
    // The argument types are spelled out because the literals alone would be deduced as a
    // character pointer and nullptr_t, not as the string and PanelData pointer that the panel
    // request carries.
    Messenger::Broadcast<std::string, std::shared_ptr<PanelData>>(UIEvent::OpenPanel,
                                                                  kProgressPanel, nullptr);
    Messenger::Broadcast<>(GameEvent2::BeginDownloadFile);
    checkRoutine_ = StartRoutine(OnBeginVersionUpate2());
    return;
  }
  if (!AppConst::IsUseEditorRes) SetVersionAndNeedVersion();
  Messenger::Broadcast<>(GameEvent2::OnUpdataComplete);
  Messenger::Broadcast<>(GameEvent2::EndUpdateVersion);
}

engine::Routine VersionManager::TakePackagedFramework() {
  const std::string file = Util::AppContentPath() + "Version.txt";
  std::string text;
  // On Android the packaged content lies inside the application archive and is no plain file, so
  // it is fetched through the HTTP service instead of being opened.
  if (engine().device().platform == engine::Platform::Android) {
    auto request = engine().http().Get(file);
    co_await engine::WaitOperation(request);
    if (!request->succeeded()) {
      if (Util::isWarningOpen)
        Util::LogWarning("the package's Version.txt cannot be read: " + request->error());
      co_return;
    }
    text = request->text();
  } else {
    try {
      text = engine::io::ReadText(file);
    } catch (const engine::io::FileError& e) {
      if (Util::isWarningOpen)
        Util::LogWarning(std::string("the package's Version.txt cannot be read: ") + e.what());
      co_return;
    }
  }
  KeyValueTable packaged;
  try {
    // Parsed into a separate table because only the "framework" entry is taken over; the other
    // installed versions must stay. Every failure up to here leaves versionDic untouched.
    KeyValueFile::ParseInto(text, packaged);
  } catch (const KeyValueFileError& e) {
    if (Util::isWarningOpen)
      Util::LogWarning(std::string("the package's Version.txt cannot be read: ") + e.what());
    co_return;
  }
  std::optional<std::string> framework = packaged.Get(kFramework);
  if (!framework || versionDic.Get(kFramework) == framework) co_return;
  if (Util::isLogOpen)
    Util::Log("the installed package is " + engine::io::Quoted(*framework) + ", was " +
              engine::io::Quoted(versionDic.Get(kFramework).value_or("")));
  versionDic.Set(kFramework, *framework);
  try {
    WriteVersion();
  } catch (const engine::io::FileError& e) {
    Util::LogError(e.what());  // compared as installed now; written again at the next start
  }
}

engine::Routine VersionManager::OnBeginVersionUpate2() {
  co_await engine::EndOfFrame{};
  // Must finish before the framework comparison below, which would otherwise see the version of
  // the previously installed package.
  if (!AppConst::IsUseEditorRes) co_await StartRoutine(TakePackagedFramework());
  engine::http::HttpSettings settings = startup_internal::FetchSettings(engine().http().settings());
  settings.maxBodyBytes = kMaxVersionBytes;
  const std::string url = *engine::http::BuildUrl(AppConst::WebUrlRes, "Version.txt");
  auto request = engine().http().Get(url, settings);
  co_await engine::WaitOperation(request);
  if (!request->succeeded()) {
    Util::LogError(request->error());
    // The request is dropped before the box is opened. Its OK answer starts this whole routine
    // again with a new request.
    request.reset();
    OnUpdateFailed("", kCommon);
    co_return;
  }
  const std::string text = request->text();
  request.reset();
  if (!ParseRemoteVersion(text, needVersion)) {
    Util::LogError(url + " refused: it has no \"framework\" and \"common\" entries, or a " +
                   "version in it holds a CR");
    OnUpdateFailed("", kCommon);
    co_return;
  }
  // The package is compared before the content: with a differing framework the check ends at the
  // box, both answers quit, and no content is updated.
  if (needVersion.Get(kFramework) != versionDic.Get(kFramework)) {
    AskUser(&VersionManager::OnApkOkClick, &VersionManager::OnApkCancleClick,
            Norvane::GameManager::GetLanguageVal(7), nullptr);
    if (Util::isWarningOpen) Util::LogWarning("游戏安装包需要更新！");
    co_return;
  }
  if (needVersion.Get(kCommon) == versionDic.Get(kCommon)) {
    Messenger::Broadcast<>(GameEvent2::OnUpdataComplete);
    Messenger::Broadcast<>(GameEvent2::EndUpdateVersion);
    co_return;
  }
  // From here the update runs on its own routine. For "common" it ends in VersionUpdateComplete,
  // which broadcasts OnUpdataComplete and OnCommonUpdated.
  UpdateVersion(kCommon, AppConst::UpdateCommonLimit);
}

void VersionManager::OnApkOkClick(const engine::Variant&) {
  engine().device().openedUrls.push_back(AppConst::WebUrlApk + "asd.apk");
  Quit(0);
}

void VersionManager::OnApkCancleClick(const engine::Variant&) {
  Quit(Norvane::GameManager::kStartFailedExitCode);
}

void VersionManager::Quit(int exitCode) { engine().Quit(exitCode); }

ObjectCallback VersionManager::WhileAlive(Handler handler) {
  // The callback captures a Ref instead of the bare pointer and asks it at the time of the call,
  // since a box or timer may fire after the manager has gone.
  return [self = engine::Ref<VersionManager>(this), handler](const engine::Variant& v) {
    if (VersionManager* m = self.get()) (m->*handler)(v);
  };
}

void VersionManager::AskUser(Handler ok, Handler cancel, engine::Variant content,
                             engine::Variant parameter) {
  UIManager::ShowBox(false, WhileAlive(ok), WhileAlive(cancel), std::move(content),
                     std::move(parameter), false, nullptr);
}

// Only reports the failure and leaves the update state alone, so a caller inside a run must end
// that run itself. For "common" the box offers to repeat the whole version check or to quit.
void VersionManager::OnUpdateFailed(const std::string&, const std::string& modelName) {
  if (modelName != kCommon) {
    CallScript("VersionManager.OnUpdateFailed", {modelName});
    return;
  }
  AskUser(&VersionManager::OnUpdateCommonOk, &VersionManager::OnUpdateCancel,
          Norvane::GameManager::GetLanguageVal(8), nullptr);
}

void VersionManager::OnUpdateCommonOk(const engine::Variant&) {
  StopRoutine(checkRoutine_);
  checkRoutine_ = StartRoutine(OnBeginVersionUpate2());
}

void VersionManager::OnUpdateCancel(const engine::Variant&) {
  Quit(Norvane::GameManager::kStartFailedExitCode);
}

// ---- the model update ---------------------------------------------------------------------

std::optional<std::string> VersionManager::ModelNameFrom(const std::string& name,
                                                         const char* operation) {
  std::string model = Lower(name);
  // The name becomes a folder below the data path, which DeleteModel removes with all its content,
  // so anything that is not a plain model name has to stop here. The check sees the lower-cased
  // form, the one that is used afterwards.
  if (engine::io::IsSafeModelName(model)) return model;
  Util::LogError(std::string(operation) + " refused the model name " + engine::io::Quoted(name));
  return std::nullopt;
}

void VersionManager::SetIsDownloading(bool on) {
  isDownding = on;
  // The earlier timer goes before a new one is added, so no two progress timers report side by
  // side.
  if (downloadingTimerID != 0) TimerManager::RemoveTimer(downloadingTimerID);
  if (!on) return;
  downloadingTimerID =
      TimerManager::AddTimerPre2(0, 100, WhileAlive(&VersionManager::OnDownloadingTimer));
}

void VersionManager::UpdateVersion(const std::string& modelName, int32_t updateLimit) {
  std::optional<std::string> model = ModelNameFrom(modelName, "UpdateVersion");
  if (!model) return;
  if (*model == kFramework) {
    // Its completion would record the package as current and silence the new-package box.
    Util::LogError("UpdateVersion refused \"framework\": it is the package's version");
    return;
  }
  // A request during a running update is dropped without a log entry or a callback.
  if (isDownding) return;
  SetIsDownloading(true);
  isDownloadFlieSuccess = false;
  curUpdateModelName = *model;
  // Has to leave Idle before the routine starts, because IsRun is false in Idle and the routine
  // would give up at its first check.
  updateState_ = UpdateState::Diffing;
  const uint64_t run = ++run_;
  updateRoutine_ = StartRoutine(UpdateVersion2(*model, updateLimit, run));
}

// The name is taken by value: a coroutine keeps its parameters in its frame, while a reference
// could dangle after the first suspension.
engine::Routine VersionManager::UpdateVersion2(std::string modelName, int32_t updateLimit,
                                               uint64_t run) {
  curUpdateSize = 0;
  needUpdateFlie.Clear();
  downloadFiles.clear();
  auto diff = std::make_shared<ModelDiff>(*this, modelName);
  // The member lets a cancel reach the diff while the local pointer keeps it alive, so its result
  // can still be read after the wait.
  diff_ = diff;
  co_await StartRoutine(ModelDiff::Run(diff));
  // After a cancel the member may already hold the diff of a newer run, so a stale routine leaves
  // without touching it.
  if (!IsRun(run)) co_return;
  diff_.reset();
  if (!diff->succeeded()) {
    OnUpdateFailed("", modelName);
    EndRun(run);
    co_return;
  }
  isDownloadFlieSuccess = true;
  needUpdateFlie = std::move(diff->pending());
  pendingList_ = diff->listBytes();
  needUpdateSize = GetNeedUpdateSize();
  // Must precede the direct call below, as OnUpdateOkClick ignores answers in any other state.
  updateState_ = UpdateState::AwaitingAnswer;
  // Up to and including the limit nobody is asked: with a limit of 1000, 1000 bytes start at once
  // and 1001 bring the question. An update with no differing files has size 0 and so passes any
  // limit that is not negative.
  if (needUpdateSize <= static_cast<float>(updateLimit)) {
    OnUpdateOkClick(modelName);
    co_return;
  }
  if (modelName == kCommon) {
    // The model name goes along as the box's parameter because OnUpdateOkClick drops an answer
    // that does not name the current model.
    AskUser(&VersionManager::OnUpdateOkClick, &VersionManager::OnUpdateCancel,
            Replaced(Norvane::GameManager::GetLanguageVal(9), "{0}", SizeText(needUpdateSize)),
            std::string(kCommon));
    co_return;
  }
  // The run now stays in AwaitingAnswer until OnUpdateOkClick, OnModelUpdateCancelClick or
  // CancelUpdateModel is called.
  CallScript("VersionManager.IsUpdateModel", {modelName, needUpdateSize});
}

float VersionManager::GetNeedUpdateSize() const {
  float size = 0;
  for (const auto& [path, file] : needUpdateFlie.entries()) size += SizeOf(file.size);
  return size;
}

// The unit is chosen before rounding. 1536 bytes are 1.5K and give "2K"; 1579008 bytes are 1542K,
// about 1.5059M, which becomes 150.59 hundredths, is rounded up to 151 and gives "1.51M".
std::string VersionManager::SizeText(float bytes) {
  const float k = bytes * (1.0f / 1024.0f);
  if (k < 1024.0f) return fmt::format("{}K", std::ceil(k));
  const float m = std::ceil(k * (1.0f / 1024.0f) * 100.0f) / 100.0f;
  return fmt::format("{}M", m);
}

void VersionManager::OnUpdateOkClick(const engine::Variant& model) {
  const std::string name = Lower(TextFormOf(model).value_or(""));
  // A second click, a late answer or one for another model ends here. A Variant without a text
  // form becomes "", which matches no model being updated.
  if (updateState_ != UpdateState::AwaitingAnswer || name != curUpdateModelName) return;
  const uint64_t run = run_;
  // Set before the script runs, so that another OK from inside the callback is ignored. The script
  // may also cancel, or cancel and start a new update; the check of run and state after the call
  // catches both.
  updateState_ = UpdateState::Downloading;
  if (name != kCommon) CallScript("VersionManager.OnBeginUpdateModel", {name});
  if (!IsRun(run) || updateState_ != UpdateState::Downloading) return;  // the script said no
  coroutineUpdata = StartRoutine(OnUpdateResource(name, run));
}

void VersionManager::OnModelUpdateCancelClick(const std::string&) {
  if (updateState_ == UpdateState::AwaitingAnswer) EndRun(run_);
}

bool VersionManager::MarkNotCurrent(const std::string& modelName) {
  std::optional<std::string> installed = versionDic.Get(modelName);
  // A model that is absent or already "0" counts as not current, so nothing needs writing and
  // repeated calls are cheap.
  if (!installed || *installed == "0") return true;
  // Should the process end while files are being replaced, the next start reads "0", finds it
  // different from the wanted version and compares the files again.
  versionDic.Set(modelName, "0");
  try {
    WriteVersion();
    return true;
  } catch (const engine::io::FileError& e) {
    // Puts the old version back so that memory agrees with the file, which still holds it.
    versionDic.Set(modelName, installed);
    Util::LogError(e.what());
    return false;
  }
}

engine::Routine VersionManager::OnUpdateResource(std::string modelName, uint64_t run) {
  // With nothing to download the installed files already match, so the update goes straight to
  // recording the list and the version.
  if (needUpdateFlie.empty()) {
    VersionUpdateComplete(modelName, run);
    co_return;
  }
  auto fail = [this, &modelName, run] {
    OnUpdateFailed("", modelName);
    // The failure callback may itself have cancelled the update, in which case a second cancel is
    // not wanted. CancelUpdateModel stops this very routine, so each use of `fail` is followed by
    // co_return.
    if (IsRun(run)) CancelUpdateModel(modelName);
  };
  DownloadManager* downloader = downloadManager.get();
  if (downloader == nullptr) {
    Util::LogError("no download manager to update " + modelName);
    fail();
    co_return;
  }
  downloader->BeginDownload();
  // Remembered so that the failure test in the loop asks about this batch of downloads and not a
  // later one.
  const uint64_t downloads = downloader->run();
  std::vector<DownloadEntry> theList;
  theList.reserve(needUpdateFlie.size());
  for (const auto& [path, file] : needUpdateFlie.entries())
    theList.push_back(DownloadEntry{path, file.url, file.size, file.expected});
  // The paths are copied because the list itself is moved into the download manager, while the
  // loop below still needs them.
  std::vector<std::string> paths;
  paths.reserve(theList.size());
  for (const DownloadEntry& entry : theList) paths.push_back(entry.file);
  // The model is recorded as not current before its first old file is replaced.
  engine::Ref<VersionManager> self(this);
  // The callback returns false when the manager is gone, the run is over or the "0" entry could
  // not be written.
  downloader->DownloadFileList(std::move(theList), [self, modelName, run] {
    VersionManager* m = self.get();
    return m != nullptr && m->IsRun(run) && m->MarkNotCurrent(modelName);
  });

  // Waits for the files in list order, whatever order they finish in: a file that completed
  // earlier is already in downloadFiles and is passed without waiting.
  for (const std::string& path : paths) {
    float beginTime = Seconds(engine());
    // No byte count equals -1, so the first timeout only takes a sample. With a DownloadOutTime of
    // 10 seconds, 5000 bytes seen after 10 seconds are stored; if the count is still 5000 some 10
    // seconds later the update fails, and if it is 8000 the wait goes on.
    float tempSize = -1;
    downloadSizeSingleFile = 0;
    while (!IsDownOK(path)) {
      // Fetched anew in every round, since the download manager may have gone while the routine
      // was suspended.
      downloader = downloadManager.get();
      if (downloader == nullptr || downloader->HasRunFailed(downloads)) {
        fail();
        co_return;
      }
      const float now = Seconds(engine());
      if (downloader->IsRetryWaiting()) {
        beginTime = now;  // a retry's back-off is not a stall
      } else if (now - beginTime > AppConst::DownloadOutTime) {
        const float sample = static_cast<float>(downloadSizeSingleFile);
        if (sample == tempSize) {
          if (Util::isWarningOpen) Util::LogWarning("download stalled: " + path);
          fail();
          co_return;
        }
        tempSize = sample;
        beginTime = now;
      }
      co_await engine::EndOfFrame{};
      if (!IsRun(run)) co_return;
    }
  }
  co_await engine::EndOfFrame{};
  if (!IsRun(run)) co_return;
  if (DownloadManager* d = downloadManager.get()) d->StopDownload();
  VersionUpdateComplete(modelName, run);
}

void VersionManager::VersionUpdateComplete(const std::string& modelName, uint64_t run) {
  updateState_ = UpdateState::Completing;
  // A model that the remote list does not name gets "0" as its wanted version, so the recording
  // below has a value and IsLastVersion then finds both sides equal.
  if (!needVersion.Contains(modelName)) needVersion.Set(modelName, "0");
  // Everything in place reaches the disk before the list and the version vouch for it.
  const std::string data = Util::DataPath();
  bool listed = true;
  try {
    engine::io::SyncFileSystem(data);
    std::error_code ec;
    fs::create_directories(data + modelName, ec);
    engine::io::WriteFileAtomic(data + modelName + "/files.txt", pendingList_);
  } catch (const engine::io::FileError& e) {
    Util::LogError(e.what());
    listed = false;  // not recorded as current: the next update compares again
  }
  if (listed) {
    // If the write fails, memory holds the new version for this session while the file keeps the
    // older entry, so the next start sees the model as outdated.
    versionDic.Set(modelName, needVersion.Get(modelName));
    try {
      WriteVersion();
    } catch (const engine::io::FileError& e) {
      Util::LogError(e.what());
    }
  }
  Messenger::Broadcast<>(GameEvent2::OnUpdataComplete);
  if (modelName == kCommon)
    Messenger::Broadcast<>(GameEvent2::OnCommonUpdated);
  else
    CallScript("VersionManager.OnUpdateComplete", {modelName});
  // Comes after the callbacks, which therefore still run inside the update. If one of them has
  // cancelled it, EndRun finds the run over and does nothing.
  EndRun(run);
}

void VersionManager::EndRun(uint64_t run) {
  if (!IsRun(run)) return;
  updateState_ = UpdateState::Idle;
  SetIsDownloading(false);
}

// Stops the routines of a model update only; checkRoutine_ belongs to the version check and goes
// on.
void VersionManager::StopRunRoutines() {
  if (diff_) diff_->Cancel();
  diff_.reset();
  StopRoutine(updateRoutine_);
  StopRoutine(coroutineUpdata);
  updateRoutine_ = {};
  coroutineUpdata = {};
}

// Stops whatever update is running; the name only decides whether the script is told. A version
// already set to "0" is not restored, because some files may have been replaced, and the next
// update compares them again.
void VersionManager::CancelUpdateModel(const std::string& modelName) {
  const std::string model = Lower(modelName);
  SetIsDownloading(false);
  // Idle makes IsRun false for the old run, so any callback that still arrives for it is turned
  // away.
  updateState_ = UpdateState::Idle;
  StopRunRoutines();
  if (DownloadManager* downloader = downloadManager.get()) downloader->StopDownload();
  if (model != kCommon) CallScript("VersionManager.OnCancleUpdateModel", {model});
}

void VersionManager::OnThreadCompleted(const std::string& file) {
  if (!isDownding) return;
  const PendingFile* pending = needUpdateFlie.Find(file);
  if (pending == nullptr) {
    Util::LogError("download error needUpdateFlie not find this file:" + file);
    return;
  }
  // The insert reports whether the file is new, so a repeated completion does not add its size to
  // the progress twice.
  if (!downloadFiles.insert(file).second) {
    Util::LogError("download error downloadFiles has exist this file:" + file);
    return;
  }
  curUpdateSize += SizeOf(pending->size);
}

// Keeps the latest count only; the stall test in OnUpdateResource watches whether it changes.
void VersionManager::DownloadFileSizeChange(uint64_t count) { downloadSizeSingleFile = count; }

// The progress grows by whole files: curUpdateSize is raised when a file completes, not while it
// is loading.
void VersionManager::OnDownloadingTimer(const engine::Variant&) {
  Messenger::Broadcast<std::vector<float>>(GameEvent2::DownloadFileProgress,
                                           std::vector<float>{curUpdateSize, needUpdateSize});
  if (curUpdateModelName != kCommon)
    CallScript("VersionManager.OnDownloadProgressChange",
               {curUpdateModelName, curUpdateSize, needUpdateSize});
}

// ---- queries and removal ------------------------------------------------------------------

bool VersionManager::IsInstallVersion(const std::string& model) const {
  return versionDic.Contains(Lower(model));
}

bool VersionManager::IsLastVersion(const std::string& model) {
  const std::string name = Lower(model);
  if (!versionDic.Contains(name)) return false;
  // The lookup stores "0" for a model missing from the wanted versions, which is why this query is
  // not const. Such a model counts as current only if its installed version is "0" too; an
  // installed "5" gives false.
  if (!needVersion.Contains(name)) needVersion.Set(name, "0");
  return versionDic.Get(name) == needVersion.Get(name);
}

std::string VersionManager::GetInstalledModel() const {
  std::string joined;
  const auto& entries = versionDic.entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) joined += '-';
    joined += entries[i].first;
  }
  return joined;
}

// The key is looked up as given, without the lower-casing that IsInstallVersion and IsLastVersion
// apply.
std::optional<std::string> VersionManager::GetVersion(const std::string& model) const {
  return versionDic.Get(model);
}

std::optional<std::string> VersionManager::GetCurUpdataModel() const {
  if (!isDownding) return std::nullopt;
  return curUpdateModelName;
}

void VersionManager::DeleteModel(const std::string& model) {
  std::optional<std::string> name = ModelNameFrom(model, "DeleteModel");
  if (!name) return;
  if (*name == kFramework) {
    Util::LogError("DeleteModel refused \"framework\": it is the package's version");
    return;
  }
  // Ends a running update of this model first, so that it does not go on working on the folder
  // being removed.
  if (isDownding && curUpdateModelName == *name) CancelUpdateModel(*name);
  const fs::path folder = Util::DataPath() + *name;
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is missing still counts as
  // present; remove_all then removes the link itself and not its target.
  if (!fs::exists(fs::symlink_status(folder, ec))) {
    Util::LogError("cannot delete " + engine::io::Escaped(folder.string()) + ": no such folder");
  } else if (fs::remove_all(folder, ec); ec) {
    Util::LogError("cannot delete " + engine::io::Escaped(folder.string()) + ": " + ec.message());
  }
  // The entry is dropped and the script informed even when the folder was missing or could not be
  // removed completely.
  versionDic.Remove(*name);
  try {
    WriteVersion();
  } catch (const engine::io::FileError& e) {
    Util::LogError(e.what());
  }
  CallScript("VersionManager.OnModelDelete", {*name});
}

// ---- script callbacks ---------------------------------------------------------------------

// A failing callback is logged: the update it reports on must still reach its end.
void VersionManager::CallScript(const char* function, std::initializer_list<engine::Variant> args) {
  Norvane::LuaManager* lua = luaManager.get();
  if (lua == nullptr) return;
  const engine::Variant* a = args.begin();
  try {
    switch (args.size()) {
      case 1:
        lua->CallFunctionArgNoReture(function, a[0]);
        break;
      case 2:
        lua->CallFunctionArg2NoReture(function, a[0], a[1]);
        break;
      // Reads three arguments, so the list must never be empty or hold more than three: an empty
      // one would be read past its end, and a fourth argument would be lost.
      default:
        lua->CallFunctionArg3NoReture(function, a[0], a[1], a[2]);
        break;
    }
  } catch (const std::exception& e) {
    Util::LogError(std::string(function) + " failed: " + e.what());
  }
}
