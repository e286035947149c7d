/*
 * Takes start-up from the StartGame event to running game scripts. StartGame either goes straight
 * to OnResourceInited or first runs the extraction, whose failure leads to a retry box instead.
 * OnResourceInited broadcasts BeginUpdateVersion, and control comes back through EndUpdateVersion
 * or OnCommonUpdated into OnInitialize, which starts the scripts. The static text table is built
 * by InitLanguage on the way and dropped once Game.Init has returned.
 */
#include "startup/GameManager.h"

#include <charconv>
#include <filesystem>

#include "core/AppConst.h"
#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/UIEvent.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/io/TextFile.h"
#include "startup/KeyValueFile.h"
#include "startup/StartupTexts.h"

namespace Norvane {

// Stays true through a script reload: OnInitialize sets it, and here only ResetForTests clears it.
bool GameManager::initialize = false;
// No value means "not built yet", which is what lets InitLanguage build it once and GetLanguageVal
// answer early calls.
std::optional<std::map<int32_t, std::string>> GameManager::allLanguages;

void GameManager::Init() {
  Messenger::AddListener(GameEvent2::StartGame, this, &GameManager::StartGame);
  Messenger::AddListener(GameEvent2::EndUpdateVersion, this, &GameManager::OnEndUpdateVersion);
  Messenger::AddListener(GameEvent2::OnCommonUpdated, this, &GameManager::OnCommonUpdated);
}

void GameManager::StartGame() {
  engine::Device& device = engine().device();
  device.sleepTimeout = engine::sleep_timeout::kNeverSleep;
  device.targetFrameRate = 30;
  device.runInBackground = true;
  CheckExtractResource();
}

bool GameManager::HasInstalledVersion(const std::string& file) {
  std::error_code ec;
  // The link itself is looked at, not its target, so a dangling link goes on to the read and gets
  // the error line. A status error counts as missing.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return false;
  try {
    // The entries are thrown away; parsing them only proves that the file is readable.
    KeyValueTable versions;
    KeyValueFile::ReadInto(file, versions);
    return true;
  } catch (const KeyValueFileError& e) {
    Util::LogError(std::string("the installed versions cannot be read, extracting again: ") +
                   e.what());
    return false;
  }
}

void GameManager::CheckExtractResource() {
  namespace fs = std::filesystem;
  std::string data = Util::DataPath();
  if (!AppConst::ReleaseResMode || (fs::is_directory(data) && fs::is_directory(data + "Common/") &&
                                    HasInstalledVersion(data + "Version.txt"))) {
    OnResourceInited();
    return;
  }
  // The retry box takes its message from this table, so it is built before the extraction starts.
  // The later call in OnResourceInited then finds it and returns at once.
  InitLanguage();
  Messenger::Broadcast<std::string, std::shared_ptr<PanelData>>(
      UIEvent::OpenPanel, "Common/UI/ReleaseOrUpdate/ReleaseOrUpdate", nullptr);
  StartRoutine(StartExtractResource());
}

engine::Routine GameManager::StartExtractResource() {
  // Each try gets a new extraction object, kept in a member so that it outlives the wait below.
  extraction_ = std::make_unique<FirstRunExtraction>(*this);
  co_await StartRoutine(extraction_->Run());
  // A failed extraction cannot start the game: its files are not there to start from.
  if (!extraction_->succeeded()) {
    OfferExtractionRetry();
    co_return;
  }
  OnResourceInited();
}

void GameManager::OfferExtractionRetry() {
  // The box may be answered after the manager is gone; the Ref then gives null and the click does
  // nothing.
  engine::Ref<GameManager> self(this);
  UIManager::ShowBox(
      false,
      [self](const engine::Variant&) {
        if (GameManager* manager = self.get())
          manager->StartRoutine(manager->StartExtractResource());
      },
      [self](const engine::Variant&) {
        if (GameManager* manager = self.get()) manager->engine().Quit(kStartFailedExitCode);
      },
      GetLanguageVal(8), nullptr, false, nullptr);
}

void GameManager::OnResourceInited() {
  // Sent before InitLanguage, which looks up the "language" setting.
  Messenger::Broadcast<>(GameEvent2::begin_read_config);
  InitLanguage();
  Messenger::Broadcast<>(GameEvent2::BeginUpdateVersion);
}

void GameManager::OnEndUpdateVersion() { OnInitialize(); }

void GameManager::OnCommonUpdated() { OnInitialize(); }

// Can run more than once: after either update event and after ReOpenLua. Without a LuaManager it
// changes nothing.
void GameManager::OnInitialize() {
  LuaManager* lua = luaManager.get();
  if (lua == nullptr) return;
  if (lua->IsInitLua()) lua->Close();  // one script world at a time
  lua->OnOpen();
  lua->InitStart();
  lua->DoFile("Logic/Game");
  lua->CallFunctionNoReture("Game.Init");
  initialize = true;
  allLanguages.reset();
}

void GameManager::ReOpenLua() { StartRoutine(ReOpenLuaRoutine()); }

engine::Routine GameManager::ReOpenLuaRoutine() {
  // Waiting a frame lets a script that called ReOpenLua return before its own world is closed.
  co_await engine::NextFrame{};
  if (LuaManager* lua = luaManager.get()) lua->Close();
  co_await engine::NextFrame{};
  OnInitialize();
}

void GameManager::Release() {
  Messenger::RemoveListener(GameEvent2::StartGame, this, &GameManager::StartGame);
  Messenger::RemoveListener(GameEvent2::EndUpdateVersion, this, &GameManager::OnEndUpdateVersion);
  Messenger::RemoveListener(GameEvent2::OnCommonUpdated, this, &GameManager::OnCommonUpdated);
  if (LuaManager* lua = luaManager.get(); lua && lua->IsInitLua())
    lua->CallFunctionNoReture("Game.Close");
  if (Util::isLogOpen) Util::Log("~GameManager was destroyed");
}

void GameManager::InitLanguage() {
  if (allLanguages) return;
  int32_t language = engine().device().systemLanguage;
  std::optional<std::string> value;
  if (ConfigManager* config = configManager.get()) value = config->GetValue("language");
  if (value && !value->empty()) {
    int32_t parsed = 0;
    // The whole text must be a number: "12" gives 12, while "12a" stops before the "a", is warned
    // about and leaves the system language in use. An overflowing number is refused too.
    auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), parsed);
    if (error == std::errc() && end == value->data() + value->size()) {
      language = parsed;
    } else {
      Util::LogWarning("the setting language is not a number: " + engine::io::Quoted(*value));
    }
  }
  allLanguages = StartupTexts::ForLanguage(language);
}

std::string GameManager::GetLanguageVal(int32_t id) {
  if (!allLanguages) return {};
  auto it = allLanguages->find(id);
  return it == allLanguages->end() ? std::string() : it->second;
}

void GameManager::ResetForTests() {
  initialize = false;
  allLanguages.reset();
}

}  // namespace Norvane
