#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {
struct Device;
}
namespace engine::ui {
class Button;
class InputField;
class ScrollRect;
class Text;
class Toggle;
}  // namespace engine::ui

// Engine-owned: the in-game debug console. Records every main-thread message of the
// engine log from InitLog on, per log type and in one list of all messages, shows them
// page by page when asked (new entries do not refresh the page), and sends every error
// and exception to the remote log endpoint while AppConst::isPostLogInfo is on. Its
// script box hands a text to the scripts' "Game.RunLuaForString".
class LogWindow : public engine::Component {
 public:
  // One recorded message: its type's prefix, the message, "\n", the stack trace. The
  // per-type list and allLog share it.
  using LogEntry = std::shared_ptr<const std::string>;
  using LogList = std::deque<LogEntry>;

  engine::Ref<engine::ui::Button> isShowLogBtn;
  engine::Ref<engine::SceneObject> logParentObj;
  engine::Ref<engine::ui::Button> leftFirstBtn;
  engine::Ref<engine::ui::Button> rightFirstBtn;
  engine::Ref<engine::ui::Button> leftBtn;
  engine::Ref<engine::ui::Button> rightBtn;
  engine::Ref<engine::ui::Button> closeBtn;
  engine::Ref<engine::ui::Button> clearLogBtn;
  engine::Ref<engine::ui::Toggle> isShowError;
  engine::Ref<engine::ui::Text> contentLab;
  engine::Ref<engine::ui::Text> pageLab;
  engine::Ref<engine::ui::ScrollRect> myScroll;
  engine::Ref<engine::ui::InputField> luaTestInputField;
  engine::Ref<engine::ui::Button> luaTestCloseBtn;
  engine::Ref<engine::SceneObject> luaTestParentObj;
  engine::Ref<engine::ui::Button> isShowLuaTestBtn;
  engine::Ref<engine::ui::Button> okLuaTestBtn;
  engine::Ref<engine::SceneObject> offsetObj;
  std::map<int32_t, LogList> logDic;
  LogList allLog;
  int32_t curPage = 1;
  int32_t maxPage = 1;
  // Entries per page; below 1 counts as 1.
  int32_t everyPageNum = 1;
  bool isInit = false;
  // Each list keeps only its newest entries, so a long run's log cannot grow without
  // bound; below 1 counts as 1.
  int32_t maxLogCount = 10000;

  static constexpr const char* kRunLuaFunction = "Game.RunLuaForString";

  // Installs the log hook once; Main calls it first thing, before the console's own
  // creation hook may have run.
  void InitLog();
  void HandleLog(const std::string& message, const std::string& stackTrace, engine::LogType type);
  static std::string GetLogString(int32_t logLevel);
  // Rebuilds the page label and the current page from the lists.
  void SetContent();

  void OnLeftFirstClick();
  void OnRightFirstClick();
  void OnLeftClick();
  void OnRightClick();
  void OnIsShowLogClick();
  void OnErrorChange(bool isSelect);
  void OnClearLogClick();
  void OnIsShowLuaTestClick();
  void OnOkLuaTestClick();
  // Hides the log panel; the next opening shows page 1.
  void Close();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Record(LogList& list, const LogEntry& entry) const;
  // What the console sends for one entry: the player, the device, the entry.
  static std::string ReportText(const engine::Device& device, const std::string& entry);

  int hook_ = 0;
  bool handling_ = false;  // HandleLog is running: what it logs is recorded, not sent
};
