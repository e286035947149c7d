/*
 * Builds a complete debug console inside a test scene and gives tests direct pointers to its
 * parts. The constructor creates the object tree first, then adds a LogWindow to the holder and
 * fills in its fields. Tests click the buttons through these pointers and read the labels to see
 * what the window did.
 */
#pragma once

#include <string>

#include "core/LogWindow.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace console_test {

// A debug console as a scene lays it out: the console's root holds the show button, the
// log panel (hidden) and the script box (hidden). Its buttons are connected at the first
// frame.
struct ConsoleScene {
  explicit ConsoleScene(engine::Scene& scene, int32_t perPage = 10) {
    engine::SceneObject& holder = scene.CreateObject("LogWindow");
    engine::SceneObject& root = scene.CreateObject("Offset", &holder);
    show = &Add<engine::ui::Button>(scene, "ShowLog", root);
    panel = &scene.CreateObject("Panel", &root);
    first = &Add<engine::ui::Button>(scene, "First", *panel);
    last = &Add<engine::ui::Button>(scene, "Last", *panel);
    previous = &Add<engine::ui::Button>(scene, "Previous", *panel);
    next = &Add<engine::ui::Button>(scene, "Next", *panel);
    close = &Add<engine::ui::Button>(scene, "Close", *panel);
    clear = &Add<engine::ui::Button>(scene, "Clear", *panel);
    errorsOnly = &Add<engine::ui::Toggle>(scene, "ErrorsOnly", *panel);
    scroll = &Add<engine::ui::ScrollRect>(scene, "Scroll", *panel);
    content = &Add<engine::ui::Text>(scene, "Content", scroll->gameObject());
    // With rich text off, tags inside a logged message stay plain characters on the label.
    content->supportRichText = false;
    page = &Add<engine::ui::Text>(scene, "Page", *panel);
    showScript = &Add<engine::ui::Button>(scene, "ShowScript", root);
    scriptBox = &scene.CreateObject("ScriptBox", &root);
    input = &Add<engine::ui::InputField>(scene, "Input", *scriptBox);
    closeScript = &Add<engine::ui::Button>(scene, "CloseScript", *scriptBox);
    run = &Add<engine::ui::Button>(scene, "Run", *scriptBox);
    panel->SetActive(false);
    scriptBox->SetActive(false);

    // The window's fields are set only after AddComponent returns, so it cannot use them while it
    // is being added. The scene must run a frame after this constructor before a click has any
    // effect.
    window = &holder.AddComponent<LogWindow>();
    window->everyPageNum = perPage;
    window->isShowLogBtn = show;
    window->logParentObj = panel;
    // The two "First" buttons jump to the ends of the list, first page and last page; leftBtn and
    // rightBtn move one page.
    window->leftFirstBtn = first;
    window->rightFirstBtn = last;
    window->leftBtn = previous;
    window->rightBtn = next;
    window->closeBtn = close;
    window->clearLogBtn = clear;
    window->isShowError = errorsOnly;
    window->contentLab = content;
    window->pageLab = page;
    window->myScroll = scroll;
    window->luaTestInputField = input;
    window->luaTestCloseBtn = closeScript;
    window->luaTestParentObj = scriptBox;
    window->isShowLuaTestBtn = showScript;
    window->okLuaTestBtn = run;
    window->offsetObj = &root;
  }

  template <class T>
  static T& Add(engine::Scene& scene, const char* name, engine::SceneObject& parent) {
    return scene.CreateObject(name, &parent).AddComponent<T>();
  }

  // These pointers do not own anything: the scene does. They dangle once the scene destroys the
  // objects behind them.
  LogWindow* window;
  engine::ui::Button *show, *first, *last, *previous, *next, *close, *clear;
  engine::ui::Toggle* errorsOnly;
  engine::ui::ScrollRect* scroll;
  engine::ui::Text *content, *page;
  engine::ui::Button *showScript, *closeScript, *run;
  engine::ui::InputField* input;
  engine::SceneObject *panel, *scriptBox;
};

}  // namespace console_test
