#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "assets/ResourceManager.h"
#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"
#include "scripting/LuaManager.h"
#include "startup/ConfigManager.h"
#include "startup/FirstRunExtraction.h"
#include "startup/PanelData.h"
#include "startup/UIManager.h"

namespace Norvane {

// Carries the shell from "StartGame" to the running game scripts: screen policy,
// first-run extraction, settings, start-up texts, the version check, then the scripts.
class GameManager : public Manager {
 public:
  engine::Ref<ResourceManager> resManager;
  engine::Ref<LuaManager> luaManager;
  engine::Ref<UIManager> uiManager;
  engine::Ref<ConfigManager> configManager;
  static bool initialize;
  int32_t allNeedExtractFile = 0;
  int32_t curExtractFile = 0;
  static std::optional<std::map<int32_t, std::string>> allLanguages;

  // The program's exit status when the player gives up a start-up that failed (Cancel on the
  // retry box): the run ended without the game having started.
  static constexpr int kStartFailedExitCode = 1;

  void inject(const engine::Injector& in) {
    in.Fill(resManager);
    in.Fill(luaManager);
    in.Fill(uiManager);
    in.Fill(configManager);
  }

  void Init() override;
  void Release() override;
  void OnCommonUpdated();
  void ReOpenLua();

  // The start-up text of an id; empty before the table is built, after the scripts
  // started, and for an unknown id.
  static std::string GetLanguageVal(int32_t id);
  static void ResetForTests();

 private:
  void StartGame();
  void CheckExtractResource();
  // Whether the installed version file is there and readable; a damaged one (or a folder in
  // its place) counts as missing, with an error line, so the content is extracted again.
  static bool HasInstalledVersion(const std::string& file);
  void OnResourceInited();
  void OnEndUpdateVersion();
  void OnInitialize();
  void InitLanguage();
  engine::Routine StartExtractResource();
  // The box after a failed extraction: OK extracts again, Cancel quits.
  void OfferExtractionRetry();
  engine::Routine ReOpenLuaRoutine();

  std::unique_ptr<FirstRunExtraction> extraction_;
};

}  // namespace Norvane
