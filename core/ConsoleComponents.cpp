/*
 * Registers the log console and the frame-rate overlay under string names, and ties each name a
 * scene may set to a public member of the component.
 */
#include "core/ConsoleComponents.h"

#include "core/FpsWindow.h"
#include "core/LogWindow.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

// The strings are what scene data refers to, separate from the C++ identifiers: renaming a member
// means updating its pointer here, while changing a string breaks the scenes that use it.
void RegisterConsoleComponents(engine::ComponentRegistry& registry) {
  registry.Register<LogWindow>("LogWindow")
      .Field("isShowLogBtn", &LogWindow::isShowLogBtn)
      .Field("logParentObj", &LogWindow::logParentObj)
      .Field("leftFirstBtn", &LogWindow::leftFirstBtn)
      .Field("rightFirstBtn", &LogWindow::rightFirstBtn)
      .Field("leftBtn", &LogWindow::leftBtn)
      .Field("rightBtn", &LogWindow::rightBtn)
      .Field("closeBtn", &LogWindow::closeBtn)
      .Field("clearLogBtn", &LogWindow::clearLogBtn)
      .Field("isShowError", &LogWindow::isShowError)
      .Field("contentLab", &LogWindow::contentLab)
      .Field("pageLab", &LogWindow::pageLab)
      .Field("myScroll", &LogWindow::myScroll)
      .Field("luaTestInputField", &LogWindow::luaTestInputField)
      .Field("luaTestCloseBtn", &LogWindow::luaTestCloseBtn)
      .Field("luaTestParentObj", &LogWindow::luaTestParentObj)
      .Field("isShowLuaTestBtn", &LogWindow::isShowLuaTestBtn)
      .Field("okLuaTestBtn", &LogWindow::okLuaTestBtn)
      .Field("offsetObj", &LogWindow::offsetObj)
      .Field("everyPageNum", &LogWindow::everyPageNum)
      .Field("maxLogCount", &LogWindow::maxLogCount);
  // Only the label and the interval are exposed; lastInterval and frames are running state that
  // Start() sets anyway, and fpsRect keeps its default from the class.
  registry.Register<FpsWindow>("FpsWindow")
      .Field("fpsLab", &FpsWindow::fpsLab)
      .Field("updateInterval", &FpsWindow::updateInterval);
}
