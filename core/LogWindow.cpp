/*
 * Captures engine log messages through a hook, keeps them in bounded lists and shows them one page
 * at a time. Each message runs through HandleLog, which records it under its type and in the
 * common list, then may upload it. The buttons wired in Start change curPage and call SetContent,
 * which recomputes maxPage and the text from the lists. The paging handlers rely on the maxPage of
 * the last rebuild, so a change of list or filter resets curPage to 1 before rebuilding.
 */
#include "core/LogWindow.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/AppConst.h"
#include "core/IScriptHost.h"
#include "core/ServiceContext.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using Norvane::AppConst;

namespace {

// These must equal the numeric values of engine::LogType, because HandleLog casts the type to an
// integer, compares it with them and uses it as the key of logDic. GetLogString switches on the
// same numbering.
constexpr int32_t kError = 0;
constexpr int32_t kException = 4;

// Runs `handler` on the console when the button is clicked, while both are alive.
void Connect(const engine::Ref<engine::ui::Button>& button, engine::Ref<LogWindow> window,
             void (LogWindow::*handler)()) {
  if (engine::ui::Button* b = button.get())
    b->onClick().AddListener([window, handler] {
      if (LogWindow* w = window.get()) (w->*handler)();
    });
}

void Flip(const engine::Ref<engine::SceneObject>& object) {
  if (engine::SceneObject* o = object.get()) o->SetActive(!o->activeSelf());
}

// Restores a flag on every way out.
class FlagScope {
 public:
  // Saves the old value instead of assuming false: when HandleLog is re-entered, the inner scope
  // puts back true, and the outer call still counts as running.
  explicit FlagScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = saved_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace

void LogWindow::InitLog() {
  // Both Main and Awake get here. A second pass would empty the lists and add another hook, and
  // each message would then be recorded twice.
  if (isInit) return;
  isInit = true;
  logDic.clear();
  allLog.clear();
  engine::Ref<LogWindow> self(this);
  hook_ = engine().log().AddHook(
      [self](const std::string& message, const std::string& trace, engine::LogType type) {
        if (LogWindow* w = self.get()) w->HandleLog(message, trace, type);
      });
}

std::string LogWindow::GetLogString(int32_t logLevel) {
  switch (logLevel) {
    case 0:
      return "error: ";
    case 1:
      return "assert: ";
    case 2:
      return "warning: ";
    case 3:
      return "log: ";
    case 4:
      return "exception: ";
    default:
      return "null: ";
  }
}

void LogWindow::Record(LogList& list, const LogEntry& entry) const {
  list.push_back(entry);
  // The loop, rather than a single pop, also shrinks a list after maxLogCount was lowered at run
  // time: with 10000 entries and a new limit of 100, the next record drops the 9901 oldest.
  const size_t keep = static_cast<size_t>(std::max(1, maxLogCount));
  while (list.size() > keep) list.pop_front();
}

void LogWindow::HandleLog(const std::string& message, const std::string& stackTrace,
                          engine::LogType type) {
  // What this call logs (an upload that cannot start, say) is recorded by a nested call,
  // which sends nothing: an upload never reports itself.
  const bool nested = handling_;
  // Set only after nested has read the flag; the other way round every call would look nested and
  // nothing would be sent.
  FlagScope handling(handling_);
  const int32_t logType = static_cast<int32_t>(type);
  LogList& ofType = logDic[logType];
  auto entry =
      std::make_shared<const std::string>(GetLogString(logType) + message + "\n" + stackTrace);
  Record(ofType, entry);
  Record(allLog, entry);
  // The filter comes after both Record calls, so the console shows a message whether or not it is
  // sent.
  if (!AppConst::isPostLogInfo || (logType != kError && logType != kException)) return;
  if (nested || Util::InLogPost()) return;
  Util::PostLogInfo(ReportText(engine().device(), *entry), nullptr);
}

std::string LogWindow::ReportText(const engine::Device& device, const std::string& entry) {
  return fmt::format("<--id:{}--opraSys:{}--devMd:{}\n{}-->\n", Util::userId,
                     device.operatingSystem, device.deviceModel, entry);
}

void LogWindow::SetContent() {
  const LogList* source = &allLog;
  // With the toggle on, only type 0 is listed; exceptions are stored under 4 and show up only in
  // the full list. An absent toggle counts as off.
  if (const engine::ui::Toggle* errorsOnly = isShowError.get(); errorsOnly && errorsOnly->isOn()) {
    auto errors = logDic.find(kError);
    source = errors == logDic.end() ? nullptr : &errors->second;
  }
  engine::ui::Text* content = contentLab.get();
  if (content) content->text.clear();
  if (source == nullptr || source->empty()) {
    maxPage = 1;
  } else {
    const int64_t perPage = std::max(1, everyPageNum);
    const int64_t count = static_cast<int64_t>(source->size());
    // Rounds up without a special case for full pages: 25 entries at 10 per page give 24 / 10 + 1
    // = 3, and 20 entries give 19 / 10 + 1 = 2.
    maxPage = static_cast<int32_t>((count - 1) / perPage + 1);
    // The 64-bit product cannot overflow. Page 3 of 25 entries at 10 per page covers indexes 20 to
    // 24: first is 20 and end is min(30, 25). For a page past the last one, first is not below end
    // and the loop adds nothing.
    const int64_t first = (static_cast<int64_t>(curPage) - 1) * perPage;
    const int64_t end = std::min(static_cast<int64_t>(curPage) * perPage, count);
    if (content) {
      std::string text;
      for (int64_t i = std::max<int64_t>(first, 0); i < end; ++i) {
        text += *(*source)[static_cast<size_t>(i)];
        text += '\n';
      }
      content->text = std::move(text);
    }
    if (engine::ui::ScrollRect* scroll = myScroll.get())
      scroll->SetNormalizedPosition({scroll->normalizedPosition().x, 1.0f});
  }
  if (engine::ui::Text* page = pageLab.get()) page->text = fmt::format("{}/{}", curPage, maxPage);
}

void LogWindow::OnLeftFirstClick() {
  if (curPage == 1) return;
  curPage = 1;
  SetContent();
}

void LogWindow::OnRightFirstClick() {
  // maxPage dates from the last SetContent, so messages logged since then can add pages only after
  // the next rebuild.
  if (curPage == maxPage) return;
  curPage = maxPage;
  SetContent();
}

void LogWindow::OnLeftClick() {
  if (curPage == 1) return;
  --curPage;
  SetContent();
}

void LogWindow::OnRightClick() {
  if (curPage == maxPage) return;
  ++curPage;
  SetContent();
}

// Serves both the show and the close button, so the panel's current state decides which way it
// goes.
void LogWindow::OnIsShowLogClick() {
  engine::SceneObject* panel = logParentObj.get();
  if (panel && panel->activeSelf()) {
    Close();
    return;
  }
  if (panel) panel->SetActive(true);
  SetContent();
}

void LogWindow::Close() {
  if (engine::SceneObject* panel = logParentObj.get()) panel->SetActive(false);
  curPage = 1;
  maxPage = 1;
}

void LogWindow::OnErrorChange(bool) {
  // The two lists differ in length, so a page number of one may not exist in the other.
  curPage = 1;
  SetContent();
}

void LogWindow::OnClearLogClick() {
  allLog.clear();
  logDic.clear();
  curPage = 1;
  SetContent();
}

void LogWindow::OnIsShowLuaTestClick() { Flip(luaTestParentObj); }

void LogWindow::OnOkLuaTestClick() {
  IScriptHost* host = GetComponent2<IScriptHost>();
  if (host == nullptr) return;
  const engine::ui::InputField* input = luaTestInputField.get();
  // Without an input field the script function is still called, with an empty text.
  host->CallFunctionArgNoReture(kRunLuaFunction, input ? input->text : std::string());
}

void LogWindow::Awake() { InitLog(); }

void LogWindow::Start() {
  engine::Ref<LogWindow> self(this);
  Connect(isShowLogBtn, self, &LogWindow::OnIsShowLogClick);
  Connect(leftFirstBtn, self, &LogWindow::OnLeftFirstClick);
  Connect(rightFirstBtn, self, &LogWindow::OnRightFirstClick);
  Connect(leftBtn, self, &LogWindow::OnLeftClick);
  Connect(rightBtn, self, &LogWindow::OnRightClick);
  Connect(closeBtn, self, &LogWindow::OnIsShowLogClick);
  Connect(clearLogBtn, self, &LogWindow::OnClearLogClick);
  if (engine::ui::Toggle* toggle = isShowError.get())
    toggle->onValueChanged().AddListener([self](bool on) {
      if (LogWindow* w = self.get()) w->OnErrorChange(on);
    });
  Connect(isShowLuaTestBtn, self, &LogWindow::OnIsShowLuaTestClick);
  Connect(luaTestCloseBtn, self, &LogWindow::OnIsShowLuaTestClick);
  Connect(okLuaTestBtn, self, &LogWindow::OnOkLuaTestClick);
}

void LogWindow::OnDestroy() {
  // Zero stands for "no hook installed"; clearing the field afterwards keeps a repeated call from
  // removing the hook twice.
  if (hook_ != 0) engine().log().RemoveHook(hook_);
  hook_ = 0;
}
