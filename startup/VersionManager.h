#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/di/Injector.h"
#include "engine/routine/Routine.h"
#include "scripting/LuaManager.h"
#include "startup/DownloadManager.h"
#include "startup/KeyValueFile.h"
#include "startup/ModelDiff.h"
#include "startup/UIManager.h"

// Keeps the content current: the installed versions in "Version.txt", the version check
// against the resource server's "Version.txt" once per start, and the update of one model
// at a time (its file list compared by MD5, the differing files downloaded and verified,
// then its new version stored). A model is recorded as current only once every file of it
// is in place: its installed entry reads "0" while files are being replaced. Engine-owned.
class VersionManager : public Manager {
 public:
  // The update of a model moves through these; OK and decline count only while awaiting.
  enum class UpdateState { Idle, Diffing, AwaitingAnswer, Downloading, Completing };

  engine::Ref<Norvane::LuaManager> luaManager;
  engine::Ref<UIManager> uiManager;
  engine::Ref<DownloadManager> downloadManager;
  bool isDownding = false;
  std::string versionPath;
  std::set<std::string> downloadFiles;
  KeyValueTable versionDic;
  KeyValueTable needVersion;
  PendingFiles needUpdateFlie;
  bool isDownloadFlieSuccess = false;
  float curUpdateSize = 0;
  float needUpdateSize = 0;
  std::string curUpdateModelName;
  engine::RoutineHandle coroutineUpdata;
  uint64_t downloadSizeSingleFile = 0;
  uint32_t downloadingTimerID = 0;

  void inject(const engine::Injector& in) {
    in.Fill(luaManager);
    in.Fill(uiManager);
    in.Fill(downloadManager);
  }

  void Init() override;
  void Release() override;
  void OnDestroy() override;

  // The installed versions; a table without "framework" or "common" reads them as "0".
  void ReadVersion();
  // Replaces the file atomically with the installed versions; throws engine::io::FileError.
  void WriteVersion();
  void SetVersionAndNeedVersion();
  void OnBeginVersionUpate();
  engine::Routine OnBeginVersionUpate2();
  void OnApkOkClick(const engine::Variant& unused);
  void OnApkCancleClick(const engine::Variant& unused);
  void OnUpdateFailed(const std::string& file, const std::string& modelName);
  void OnUpdateCommonOk(const engine::Variant& unused);
  void OnUpdateCancel(const engine::Variant& unused);

  // The model update. Model names from scripts are lower-cased and must be safe model names;
  // "framework" is the package's own key and is never updated or deleted.
  void UpdateVersion(const std::string& modelName, int32_t updateLimit);
  void OnUpdateOkClick(const engine::Variant& model);
  void OnModelUpdateCancelClick(const std::string& unused);
  void CancelUpdateModel(const std::string& modelName);
  bool IsInstallVersion(const std::string& model) const;
  bool IsLastVersion(const std::string& model);
  std::string GetInstalledModel() const;
  std::optional<std::string> GetVersion(const std::string& model) const;
  std::optional<std::string> GetCurUpdataModel() const;
  void DeleteModel(const std::string& model);

  float GetNeedUpdateSize() const;
  bool IsDownOK(const std::string& file) const { return downloadFiles.contains(file); }
  void OnThreadCompleted(const std::string& file);
  void DownloadFileSizeChange(uint64_t count);
  void OnDownloadingTimer(const engine::Variant& unused);

  UpdateState updateState() const { return updateState_; }

  // The remote "Version.txt": lines split at LF (CR, blanks and a leading byte-order mark
  // dropped), each cut at "-" into key and value. False, and nothing stored, when
  // "framework" or "common" is missing (a page that is not the file, say) or a version holds
  // a CR, which the installed versions could not keep.
  static bool ParseRemoteVersion(std::string_view text, KeyValueTable& into);
  // "0K" to "1023K" rounded up, then megabytes rounded up to hundredths ("1.51M"), all in
  // 32-bit float arithmetic as the size box has always shown it.
  static std::string SizeText(float bytes);

  static constexpr uint64_t kMaxVersionBytes = 1024 * 1024;

 private:
  void SetIsDownloading(bool on);
  engine::Routine UpdateVersion2(std::string modelName, int32_t updateLimit, uint64_t run);
  engine::Routine OnUpdateResource(std::string modelName, uint64_t run);
  void VersionUpdateComplete(const std::string& modelName, uint64_t run);
  // Brings the installed "framework" in line with the package's own "Version.txt", so a new
  // package installed over old data does not ask for itself again.
  engine::Routine TakePackagedFramework();
  // Records the model as not current before its first file is replaced; false (logged) when
  // that cannot be written, so nothing may be replaced.
  bool MarkNotCurrent(const std::string& modelName);
  // Back to idle, for the run `run` only: a run started meanwhile goes on.
  void EndRun(uint64_t run);
  bool IsRun(uint64_t run) const { return run == run_ && updateState_ != UpdateState::Idle; }
  void StopRunRoutines();
  // A model name from a script, lower-cased; nothing (logged) when it is not one.
  static std::optional<std::string> ModelNameFrom(const std::string& name, const char* operation);
  // One to three arguments.
  void CallScript(const char* function, std::initializer_list<engine::Variant> args);
  void Quit(int exitCode);

  using Handler = void (VersionManager::*)(const engine::Variant&);
  // `handler` as a box or timer callback that does nothing once this manager is gone.
  ObjectCallback WhileAlive(Handler handler);
  // The OK / cancel box of the version check and the update.
  void AskUser(Handler ok, Handler cancel, engine::Variant content, engine::Variant parameter);

  UpdateState updateState_ = UpdateState::Idle;
  uint64_t run_ = 0;
  engine::RoutineHandle updateRoutine_;
  engine::RoutineHandle checkRoutine_;
  std::shared_ptr<ModelDiff> diff_;
  // The fetched list of the model being updated, written once every file is in place.
  std::string pendingList_;
};
