#pragma once

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "assets/ResourceManager.h"
#include "core/Manager.h"
#include "core/Util.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"
#include "scripting/LuaManager.h"
#include "startup/ConfigManager.h"
#include "startup/FirstRunExtraction.h"
#include "startup/PanelData.h"
#include "startup/UIManager.h"

namespace Norvane {

// A value with a text form: a text, or anything that writes itself to a stream.
template <class T>
concept TextFormed = std::is_convertible_v<const T&, std::string_view> ||
    requires(std::ostream& os, const T& v) {
  os << v;
};
// What the pool log hooks take: a value with a text form, or a pointer or handle to one
// (which may be absent).
template <class T>
concept PoolLogElement = TextFormed<T> || requires(const T& p) {
  static_cast<bool>(p);
  { *p } -> TextFormed;
};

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

  // Log hooks for an object pool's get and release actions: the element's text form
  // after the prefix, nothing for an absent one; written whatever the log gates say.
  template <PoolLogElement T>
  static void OnPoolGetElement(const T& obj) {
    Util::Log("OnPoolGetElement--->>>" + TextFormOf(obj));
  }
  template <PoolLogElement T>
  static void OnPoolPushElement(const T& obj) {
    Util::Log("OnPoolPushElement--->>>" + TextFormOf(obj));
  }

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

  template <class T>
  static std::string TextFormOf(const T& obj) {
    if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, const char*>) {
      return obj ? std::string(obj) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(obj));
    } else if constexpr (requires { *obj; }) {
      return obj ? TextFormOf(*obj) : std::string();
    } else {
      std::ostringstream text;
      text << obj;
      return text.str();
    }
  }

  std::unique_ptr<FirstRunExtraction> extraction_;
};

}  // namespace Norvane
