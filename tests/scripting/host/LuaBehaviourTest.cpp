#include "scripting/LuaBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Util.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "scripting/ClickListener.h"
#include "scripting/LuaSubItem.h"
#include "scripting/PressListener.h"
#include "tests/fixtures/ShellHarness.h"
#include "tests/scripting/host/ScriptWorld.h"

using engine::SceneObject;
using nlohmann::json;

namespace {

// Persistent calls for Ok's button: the panel's OnClick, bare and with Ok as the argument.
constexpr const char* kPanelCalls = R"([
  {"target": {"ref": "Canvas/Panel", "component": "LuaBehaviour"}, "method": "OnClick"},
  {"target": {"ref": "Canvas/Panel", "component": "LuaBehaviour"}, "method": "OnClickEvent",
   "argument": {"ref": "Canvas/Panel/Ok"}}])";

class LuaBehaviourTest : public ::testing::Test {
 protected:
  LuaBehaviourTest() {
    h.engine().device().screenWidth = 800;
    h.engine().device().screenHeight = 600;
  }

  // A top-level object carrying one LuaBehaviour, built as a template is.
  LuaBehaviour& Bound(const std::string& name, const std::string& luaFile, bool singleton = true) {
    json fields = {{"luaFile", luaFile}, {"singleton", singleton}};
    json node = {{"name", name}, {"components", {{{"type", "LuaBehaviour"}, {"fields", fields}}}}};
    return *w.Build(node.dump())[0]->GetComponent<LuaBehaviour>();
  }

  // A canvas with a panel bound to View/Clicks: "Ok" carries a button (x 0..100), "Area"
  // only an EventGraphic (x 200..300), both y 0..100. Returns the panel.
  SceneObject& ClickPanel(bool singleton, const std::string& okClick = "[]") {
    w.Run("Define('View/Clicks', 'Clicks')");
    std::string text =
        R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "EventSystem"}],
      "children": [{"name": "Panel",
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
        "components": [{"type": "LuaBehaviour",
                        "fields": {"luaFile": "View/Clicks", "singleton": SINGLETON}}],
        "children": [
          {"name": "Ok", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMax": [100, 100]},
           "components": [{"type": "Image"}, {"type": "Button", "fields": {"onClick": CALLS}}]},
          {"name": "Area", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                    "offsetMin": [200, 0], "offsetMax": [300, 100]},
           "components": [{"type": "EventGraphic"}]}]}]})";
    text.replace(text.find("SINGLETON"), 9, singleton ? "true" : "false");
    text.replace(text.find("CALLS"), 5, okClick);
    SceneObject& canvas = *w.Build(text)[0];
    events = canvas.GetComponent<engine::ui::EventSystem>();
    w.TakeCalls();
    return *canvas.FindChild("Panel");
  }
  // Clicks at a point through the event system, as a person would.
  void Tap(float x, float y) {
    events->PointerDown({x, y});
    events->PointerUp({x, y});
  }
  void Click(const std::string& target) {
    if (target == "Ok")
      Tap(50, 50);
    else
      Tap(250, 50);
  }

  fixtures::ShellHarness h;
  scripttest::ScriptWorld w{h};
  engine::ui::EventSystem* events = nullptr;
};

}  // namespace

TEST_F(LuaBehaviourTest, BindingTakesTheClassTableOrLogsWhyNot) {
  struct Row {
    const char* luaFile;
    bool singleton;
    const char* script;
    const char* luaClass;
    const char* awake;   // what the class's Awake received, "" when binding failed
    const char* logged;  // the line binding wrote, if any
  };
  const Row rows[] = {
      {"View/Login", true, "Define('View/Login', 'Login')", "Login", "Awake({<Obj>})", nullptr},
      {"Login", true, "Define('Login', 'Login')", "Login", "Awake({<Obj>})", nullptr},
      {"/Login", true, "Define('/Login', '/Login')", "/Login", "Awake({<Obj>})", nullptr},
      {"View/Item", false, "Define('View/Item', 'Item')", "Item", "Awake(self, {<Obj>})", nullptr},
      {"", true, "", "", "", "luaFile is empty"},
      {"View/None", true, "package.preload['View/None'] = function() end", "None", "",
       "get class failed:View/None"},
      {"View/Num", true, "package.preload['View/Num'] = function() Num = 5 end", "Num", "",
       "the global Num (View/Num) is not a table"},
      {"View/Nil", false,
       "package.preload['View/Nil'] = function() Nil = {New = function() end} end", "Nil", "",
       "new class failed:View/Nil"},
      {"View/NoNew", false, "package.preload['View/NoNew'] = function() NoNew = {} end", "NoNew",
       "", "new class failed:View/NoNew"},
      {"View/NumNew", false,
       "package.preload['View/NumNew'] = function() NumNew = {New = function() return 3 end} end",
       "NumNew", "", "the result of New of NumNew (View/NumNew) is not a table"},
      {"View/BadNew", false,
       "package.preload['View/BadNew'] = function() BadNew = {New = function() error('no make') "
       "end} "
       "end",
       "BadNew", "", "no make"},
      {"View/Absent", true, "", "Absent", "", "module 'View/Absent' not found"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.luaFile);
    fixtures::ShellHarness h;
    scripttest::ScriptWorld w(h);
    w.Run(row.script);
    json fields = {{"luaFile", row.luaFile}, {"singleton", row.singleton}};
    json node = {{"name", "Obj"}, {"components", {{{"type", "LuaBehaviour"}, {"fields", fields}}}}};
    LuaBehaviour& lb = *w.Build(node.dump())[0]->GetComponent<LuaBehaviour>();
    EXPECT_TRUE(lb.isAwaked);
    EXPECT_EQ(lb.luaClass, row.luaClass);
    EXPECT_EQ(w.TakeCalls(), row.awake);
    bool bound = *row.awake != '\0';
    EXPECT_EQ(lb.GetSelf().alive(), bound);
    if (row.logged != nullptr) {
      EXPECT_EQ(h.logs().Count(row.logged), 1);
    }
    // Ownership is only taken with a table.
    EXPECT_EQ(LuaBehaviour::allLuaBehaviours.contains(row.luaClass), bound && row.singleton);
    h.Step();  // Start runs either way, and calls nothing without a table
    EXPECT_EQ(w.TakeCalls(), bound ? std::string(row.awake).replace(0, 5, "Start") : "");
  }
}

TEST_F(LuaBehaviourTest, ASingletonClassPassesToItsNewestObjectAndOnlyTheOwnerCloses) {
  w.Run("Define('View/Login', 'Login')");
  LuaBehaviour& first = Bound("First", "View/Login");
  LuaBehaviour& second = Bound("Second", "View/Login");
  EXPECT_EQ(w.TakeCalls(), "Awake({<First>}) | OnClose({<First>}) | Awake({<Second>})");
  EXPECT_EQ(LuaBehaviour::allLuaBehaviours.at("Login"), second.gameObject().GetInstanceID());
  h.Step();
  EXPECT_EQ(w.TakeCalls(), "Start({<First>}) | Start({<Second>})");

  h.scene().Destroy(first.gameObject());
  h.Step();
  EXPECT_EQ(w.TakeCalls(), "");
  EXPECT_TRUE(LuaBehaviour::allLuaBehaviours.contains("Login"));
  h.scene().Destroy(second.gameObject());
  h.Step();
  EXPECT_EQ(w.TakeCalls(), "OnClose({<Second>})");
  EXPECT_TRUE(LuaBehaviour::allLuaBehaviours.empty());
  EXPECT_EQ(w.LiveHandles(), 0);
}

TEST_F(LuaBehaviourTest, CallMethodShapesResultsAndFailures) {
  w.Run(R"(
    Define('View/One', 'One')
    Define('View/Many', 'Many')
    require('View/One'); require('View/Many')
    for _, c in ipairs({One, Many}) do
      c.Probe = function(...) Rec('Probe', ...) return 'answer' end
      c.Fails = function() error('broken method') end
      c.NotFunction = 5
    end)");
  LuaBehaviour& one = Bound("Solo", "View/One", true);
  LuaBehaviour& many = Bound("Each", "View/Many", false);
  w.TakeCalls();
  const int held = w.LiveHandles();
  const engine::VariantArray none, two{1, "a"};
  struct Row {
    LuaBehaviour* lb;
    const engine::VariantArray* args;
    const char* received;
  };
  const Row rows[] = {{&one, nullptr, "Probe()"},      {&one, &none, "Probe()"},
                      {&one, &two, "Probe({1, 'a'})"}, {&many, nullptr, "Probe(self)"},
                      {&many, &none, "Probe(self)"},   {&many, &two, "Probe(self, {1, 'a'})"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.received);
    EXPECT_EQ(row.lb->CallMethod("Probe", true, row.args).AsString(), "answer");
    EXPECT_TRUE(row.lb->CallMethod("Probe", false, row.args).IsNil());
    EXPECT_EQ(w.TakeCalls(), std::string(row.received) + " | " + row.received);
  }

  // A missing method: one warning, only while the gate is open.
  EXPECT_TRUE(many.CallMethod("Nope", true, nullptr).IsNil());
  EXPECT_EQ(h.logs().Count("method not exists:Many.Nope"), 1);
  Util::isWarningOpen = false;
  many.CallMethod("Nope", true, nullptr);
  EXPECT_EQ(h.logs().Count("method not exists:"), 1);
  Util::isWarningOpen = true;

  // A script error is logged with its stack, not raised.
  EXPECT_TRUE(one.CallMethod("Fails", true, nullptr).IsNil());
  auto errors = h.logs().Messages(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("call method error:", 0), 0u);
  EXPECT_NE(errors[0].find("broken method"), std::string::npos);
  EXPECT_NE(errors[0].find("stack traceback"), std::string::npos);

  // A value that is not a function is raised.
  EXPECT_THROW(one.CallMethod("NotFunction", false, nullptr), ScriptClassError);

  // From scripts, with a list or nil.
  w.Run(R"(
    assert(One.lb:CallMethod('Probe', true, {3}) == 'answer')
    assert(Many.instance.lb:CallMethod('Probe', false, nil) == nil))");
  EXPECT_EQ(w.TakeCalls(), "Probe({3}) | Probe(self)");
  EXPECT_NE(w.Error("One.lb:CallMethod('Probe', true)")
                .find("invalid arguments to method: "
                      "LuaBehaviour.CallMethod"),
            std::string::npos);
  EXPECT_NE(w.Error("One.lb:CallMethod('NotFunction', true, nil)").find("is neither a function"),
            std::string::npos);
  EXPECT_EQ(w.LiveHandles(), held);  // each method handle went after its call
}

TEST_F(LuaBehaviourTest, AFailedBindingCallsNothingLater) {
  LuaBehaviour& lb = Bound("Obj", "");
  EXPECT_TRUE(lb.CallMethod("Awake", true, nullptr).IsNil());
  lb.OnClick();
  EXPECT_EQ(w.TakeCalls(), "");
}

TEST_F(LuaBehaviourTest, BindListsWritePrefixedEntriesAndSkipWhatIsGone) {
  w.Run("Define('View/Bag', 'Bag'); TopItems = {}");
  auto tops = w.Build(R"({"name": "Panel", "active": false,
    "components": [{"type": "LuaBehaviour", "fields": {"luaFile": "View/Bag", "bindObjs": [
      {"name": "btnOk", "obj": {"ref": "Panel/Ok"}},
      {"name": "okButton", "obj": {"ref": "Panel/Ok", "component": "Button"}},
      {"name": "slots", "objArr": [{"ref": "Panel/B"}, {"ref": "Panel/A"}]},
      {"name": "gone", "obj": {"ref": "Panel/A"}},
      {"name": "nothing"},
      {"name": "unused", "obj": {"ref": "Panel/Top", "component": "LuaSubItem"}},
      {"name": "loop", "obj": {"ref": "Panel/Loop1", "component": "LuaSubItem"}}]}}],
    "children": [
      {"name": "Ok", "components": [{"type": "Button"}]}, {"name": "A"}, {"name": "B"},
      {"name": "Top", "components": [{"type": "LuaSubItem", "fields": {
        "field": "top", "luaFile": "TopItems", "bindObjs": [
          {"name": "btnOk", "obj": {"ref": "Panel/Ok"}},
          {"name": "list", "objArr": [{"ref": "Panel/B"}]},
          {"name": "none"},
          {"name": "bar", "obj": {"ref": "Panel/Bar", "component": "LuaSubItem"}}]}}]},
      {"name": "Bar", "components": [{"type": "LuaSubItem", "fields": {
        "field": "bar", "bindObjs": [{"name": "btnOk", "obj": {"ref": "Panel/Ok"}}]}}]},
      {"name": "Loop1", "components": [{"type": "LuaSubItem", "fields": {
        "field": "l1", "bindObjs": [
          {"name": "x", "obj": {"ref": "Panel/B"}},
          {"name": "next", "obj": {"ref": "Panel/Loop2", "component": "LuaSubItem"}}]}}]},
      {"name": "Loop2", "components": [{"type": "LuaSubItem", "fields": {
        "field": "l2", "luaFile": "MissingItems", "bindObjs": [
          {"name": "y", "obj": {"ref": "Panel/B"}},
          {"name": "back", "obj": {"ref": "Panel/Loop1", "component": "LuaSubItem"}}]}}]}]})");
  SceneObject& panel = *tops[0];
  h.scene().Destroy(*panel.FindChild("A"));
  h.Step();
  w.Run("TopItems.none = 'stale'");
  panel.SetActive(true);
  EXPECT_EQ(w.Keys("Bag"),
            "btnOk=<Ok> gameObject=<Panel> l1_l2_y=<B> l1_x=<B> lb=<Panel.LuaBehaviour> "
            "okButton=<Ok.Button> slots={<B>} top_bar_btnOk=<Ok> top_btnOk=<Ok> top_list={<B>} "
            "transform=<Panel>");
  EXPECT_EQ(h.logs().Count("bind list cycle: the sub-item l1 on Panel/Loop1 lists itself"), 1);
  // A sub-item fills its own table too (an empty list clears its key); one whose table is
  // missing fills nothing of its own.
  // (Sub-items are not exported: scripts see them as plain objects.)
  EXPECT_EQ(w.Keys("TopItems"), "bar=<> btnOk=<Ok> list={<B>}");
  EXPECT_EQ(h.logs().Count("LuaSubItem: no script table MissingItems"), 1);
  EXPECT_EQ(w.LiveHandles(), 2);  // Bag and TopItems
  h.scene().Destroy(panel);
  h.Step();
  EXPECT_EQ(w.LiveHandles(), 0);
}

TEST_F(LuaBehaviourTest, ClicksReachTheScriptInTheirShapeOnBothPaths) {
  struct Row {
    bool singleton;
    const char* target;
    const char* add;  // the registration, with `go` the target
    const char* received;
  };
  const Row rows[] = {
      {true, "Ok", "lb:AddClick(go, f)", "click(<Ok>)"},
      {true, "Ok", "lb:AddClick2(go, f, 'p')", "click(<Ok>, 'p')"},
      {false, "Ok", "lb:AddClick(go, f)", "click(self, <Ok>)"},
      {false, "Ok", "lb:AddClick2(go, f, 'p')", "click(self, <Ok>, 'p')"},
      {true, "Area", "lb:AddClick(go, f)", "click(<Area>)"},
      {true, "Area", "lb:AddClick2(go, f, {1})", "click(<Area>, {1})"},
      {false, "Area", "lb:AddClick(go, f)", "click(self, <Area>)"},
      {false, "Area", "lb:AddClick2(go, f, 'p')", "click(self, <Area>, 'p')"},
      // The mode at the time of the click counts.
      {true, "Ok", "lb:AddClick(go, f); lb.singleton = false", "click(self, <Ok>)"},
      {false, "Area", "lb:AddClick(go, f); lb.singleton = true", "click(<Area>)"},
      // Presses report (go, para) on the way down and up, never self.
      {true, "Area", "lb:AddPress(go, f, 'p')", "click(<Area>, 'p') | click(<Area>, 'p')"},
      {false, "Area", "lb:AddPress(go, f, nil)", "click(<Area>, nil) | click(<Area>, nil)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.target) + ": " + row.add);
    fixtures::ShellHarness h;
    h.engine().device().screenWidth = 800;
    h.engine().device().screenHeight = 600;
    scripttest::ScriptWorld w(h);
    w.Run("Define('View/Clicks', 'Clicks')");
    auto tops = w.Build(std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "EventSystem"}], "children": [{"name": "Panel",
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
        "components": [{"type": "LuaBehaviour", "fields": {"luaFile": "View/Clicks",
                        "singleton": )") +
                        (row.singleton ? "true" : "false") + R"(}}],
        "children": [
          {"name": "Ok", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMax": [100, 100]},
           "components": [{"type": "Image"}, {"type": "Button"}]},
          {"name": "Area", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                    "offsetMin": [200, 0], "offsetMax": [300, 100]},
           "components": [{"type": "EventGraphic"}]}]}]})");
    auto* events = tops[0]->GetComponent<engine::ui::EventSystem>();
    const int before = w.LiveHandles();
    w.Run(std::string(
              "local lb = (Clicks.instance or Clicks).lb; local go = lb.gameObject:FindChild('") +
          row.target + "'); local f = function(...) Rec('click', ...) end; " + row.add);
    w.TakeCalls();
    float x = std::string(row.target) == "Ok" ? 50 : 250;
    events->PointerDown({x, 50});
    events->PointerUp({x, 50});
    EXPECT_EQ(w.TakeCalls(), row.received);
    // The function, and a table parameter.
    EXPECT_EQ(w.LiveHandles() - before,
              std::string(row.add).find('{') != std::string::npos ? 2 : 1);
  }
}

TEST_F(LuaBehaviourTest, RegistrationsEndOnRemoveReplaceAndClear) {
  SceneObject& panel = ClickPanel(true);
  LuaBehaviour& lb = *panel.GetComponent<LuaBehaviour>();
  SceneObject& ok = *panel.FindChild("Ok");
  SceneObject& area = *panel.FindChild("Area");
  auto& button = *ok.GetComponent<engine::ui::Button>();
  w.Run(R"(
    lb, ok, area = Clicks.lb, Clicks.gameObject:FindChild('Ok'), Clicks.gameObject:FindChild('Area')
    lb:AddClick(ok, function(go) Rec('first', go) end)
    lb:AddClick(ok, function(go) Rec('second', go) end))");
  Click("Ok");
  EXPECT_EQ(w.TakeCalls(), "second(<Ok>)");
  EXPECT_EQ(button.onClick().listenerCount(), 1u);
  EXPECT_EQ(w.LiveHandles(), 2);

  // A press on an object with a registration is ignored and its function released.
  w.Run("lb:AddPress(ok, function() Rec('press') end, {})");
  EXPECT_EQ(w.LiveHandles(), 2);
  EXPECT_EQ(ok.GetComponent<uiext::PressListener>(), nullptr);
  w.Run("lb:AddPress(area, function(go) Rec('press', go) end, nil)");
  w.Run("assert(lb:IsContainsClick(ok) and lb:IsContainsClick(area))");

  h.logs().Clear();
  w.Run("lb:RemoveClick(ok); lb:RemoveClick(area); lb:RemoveClick(nil); lb:RemoveClick(ok)");
  Click("Ok");
  Click("Area");
  EXPECT_EQ(w.TakeCalls(), "");
  EXPECT_TRUE(h.logs().Messages().empty());
  EXPECT_EQ(button.onClick().listenerCount(), 0u);
  // The press listener stays, holding a callback that no longer calls anything.
  EXPECT_TRUE(area.GetComponent<uiext::PressListener>()->onPress.has_value());
  EXPECT_EQ(w.LiveHandles(), 1);

  w.Run(R"(
    lb:AddClick(ok, function(go) Rec('ok', go) end)
    lb:AddClick(area, function(go) Rec('area', go) end)
    lb:ClearClick()
    assert(not lb:IsContainsClick(ok) and not lb:IsContainsClick(area)))");
  Click("Ok");
  Click("Area");
  EXPECT_EQ(w.TakeCalls(), "");
  EXPECT_EQ(lb.registrationCount(), 0u);
  EXPECT_EQ(w.LiveHandles(), 1);
}

TEST_F(LuaBehaviourTest, ACallbackMayEndItsOwnRegistrationOrDestroyItsComponent) {
  struct Row {
    const char* name;
    const char* body;    // runs inside the click, before it records "after"
    const char* second;  // what a second click records
  };
  const Row rows[] = {
      {"remove", "Clicks.lb:RemoveClick(go)", ""},
      {"replace", "Clicks.lb:AddClick(go, function(g) Rec('new', g) end)", "new(<T>)"},
      {"clear", "Clicks.lb:ClearClick()", ""},
      {"destroy", "SceneObject.Destroy(Clicks.gameObject)", ""},
  };
  for (const char* target : {"Ok", "Area"}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(target) + " " + row.name);
      fixtures::ShellHarness h;
      h.engine().device().screenWidth = 800;
      h.engine().device().screenHeight = 600;
      scripttest::ScriptWorld w(h);
      w.Run("Define('View/Clicks', 'Clicks')");
      auto tops = w.Build(R"({"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "EventSystem"}], "children": [{"name": "Panel",
          "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
          "components": [{"type": "LuaBehaviour", "fields": {"luaFile": "View/Clicks"}}],
          "children": [
            {"name": "Ok", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMax": [100, 100]},
             "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "Area", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                      "offsetMin": [200, 0], "offsetMax": [300, 100]},
             "components": [{"type": "EventGraphic"}]}]}]})");
      auto* events = tops[0]->GetComponent<engine::ui::EventSystem>();
      w.Run(std::string("local go = Clicks.gameObject:FindChild('") + target +
            "'); Clicks.lb:AddClick(go, function(go) " + row.body + "; Rec('after', go) end)");
      w.TakeCalls();
      float x = std::string(target) == "Ok" ? 50 : 250;
      auto tap = [&] {
        events->PointerDown({x, 50});
        events->PointerUp({x, 50});
      };
      tap();
      EXPECT_EQ(w.TakeCalls(), std::string("after(<") + target + ">)");
      h.Step();
      w.TakeCalls();  // Start, or OnClose of the destroyed panel
      tap();
      std::string second = row.second;
      if (auto at = second.find("<T>"); at != std::string::npos)
        second.replace(at, 3, std::string("<") + target + ">");
      EXPECT_EQ(w.TakeCalls(), second);
      // Whatever ended, every handle went exactly once.
      int held = std::string(row.name) == "destroy" ? 0 : (second.empty() ? 1 : 2);
      EXPECT_EQ(w.LiveHandles(), held);
      EXPECT_TRUE(h.logs().Messages(engine::LogType::Exception).empty());
    }
  }
}

TEST_F(LuaBehaviourTest, PressListenerReportsOnePressUntilRelease) {
  SceneObject& panel = ClickPanel(false);
  w.Run(R"(Clicks.instance.lb:AddPress(Clicks.instance.gameObject:FindChild('Area'),
                              function(go, para) Rec('press', go, para) end, 7))");
  auto* press = panel.FindChild("Area")->GetComponent<uiext::PressListener>();
  ASSERT_NE(press, nullptr);
  press->OnPointerDown({});
  press->OnPointerDown({});
  EXPECT_TRUE(press->isPressed);
  press->OnPointerUp({});
  EXPECT_FALSE(press->isPressed);
  EXPECT_EQ(w.TakeCalls(), "press(<Area>, 7) | press(<Area>, 7)");
}

TEST_F(LuaBehaviourTest, ADragThatEndsOverAClickListenerIsNoClick) {
  ClickPanel(true);
  w.Run("Clicks.lb:AddClick(Clicks.gameObject:FindChild('Area'), function(go) Rec('c', go) end)");
  events->PointerDown({50, 50});  // on Ok
  events->PointerMove({250, 50});
  events->PointerUp({250, 50});  // over Area
  auto* listener = h.scene().Find("Canvas/Panel/Area")->GetComponent<uiext::ClickListener>();
  listener->OnPointerClick({{250, 50}, {240, 50}, {0, 0}, true});  // a drag of its own ending
  EXPECT_EQ(w.TakeCalls(), "");
  Tap(250, 50);
  EXPECT_EQ(w.TakeCalls(), "c(<Area>)");
}

TEST_F(LuaBehaviourTest, PersistentButtonCallsReachOnClick) {
  ClickPanel(true, kPanelCalls);
  Click("Ok");
  EXPECT_EQ(w.TakeCalls(), "OnClick() | OnClick({<Ok>})");
}

TEST_F(LuaBehaviourTest, InstancePersistentCallsPassTheTableFirst) {
  ClickPanel(false, kPanelCalls);
  Click("Ok");
  EXPECT_EQ(w.TakeCalls(), "OnClick(self) | OnClick(self, {<Ok>})");
}

TEST_F(LuaBehaviourTest, DestructionCompletesWhenOnCloseIsNotAFunction) {
  w.Run("Define('View/Odd', 'Odd'); require('View/Odd'); Odd.OnClose = 5");
  auto& other = h.scene().CreateObject("Other");
  auto& button = other.AddComponent<engine::ui::Button>();
  LuaBehaviour& lb = Bound("Panel", "View/Odd");
  w.Run("Odd.lb:AddClick(SceneObject.Find('Other'), function() Rec('click') end)");
  EXPECT_EQ(w.LiveHandles(), 2);
  h.scene().Destroy(lb.gameObject());
  h.Step();
  EXPECT_EQ(h.logs().Count("Odd.OnClose is neither a function nor nil"), 1);
  EXPECT_TRUE(LuaBehaviour::allLuaBehaviours.empty());
  EXPECT_EQ(w.LiveHandles(), 0);
  EXPECT_EQ(button.onClick().listenerCount(), 0u);
  button.Click();
  EXPECT_EQ(w.TakeCalls(), "Awake({<Panel>}) | Start({<Panel>})");
}

TEST_F(LuaBehaviourTest, ScriptsReadAndWriteTheExportedVariables) {
  w.Run("Define('View/Login', 'Login')");
  auto tops = w.Build(R"({"name": "Panel", "components": [{"type": "LuaBehaviour", "fields": {
    "luaFile": "View/Login", "bindObjs": [{"name": "btnOk", "obj": {"ref": "Panel/Ok"}},
                                          {"name": "list", "objArr": [{"ref": "Panel/Ok"}]}]}}],
    "children": [{"name": "Ok"}]})");
  LuaBehaviour& lb = *tops[0]->GetComponent<LuaBehaviour>();
  w.Run(R"(
    local lb = Login.lb
    assert(lb:GetSelf() == Login)
    assert(lb.luaFile == 'View/Login' and lb.singleton == true)
    local list = lb.bindObjs
    Rec('list', list[1].name, list[1].obj, list[1].objArr, list[2].name, list[2].obj, list[2].objArr)
    lb.bindObjs = {{name = 'again', obj = lb.gameObject}, {name = 'many', objArr = {lb.gameObject}}, {}}
    Rec('owners', LuaBehaviour.allLuaBehaviours.Login)
    LuaBehaviour.allLuaBehaviours = {Other = 4})");
  EXPECT_EQ(w.TakeCalls(),
            "Awake({<Panel>}) | list('btnOk', <Ok>, {}, 'list', nil, {<Ok>}) | owners(" +
                std::to_string(tops[0]->GetInstanceID()) + ")");
  ASSERT_EQ(lb.bindObjs.size(), 3u);
  EXPECT_EQ(lb.bindObjs[0].name, "again");
  EXPECT_EQ(lb.bindObjs[0].obj.get(), tops[0]);
  EXPECT_EQ(lb.bindObjs[1].objArr.size(), 1u);
  EXPECT_EQ(lb.bindObjs[2].name, "");
  EXPECT_EQ(LuaBehaviour::allLuaBehaviours, (std::map<std::string, int32_t>{{"Other", 4}}));
  EXPECT_NE(w.Error("Login.lb.bindObjs = {{obj = 3}}").find("Object expected, got number"),
            std::string::npos);
  EXPECT_NE(w.Error("LuaBehaviour.allLuaBehaviours = {Other = 1e12}").find("out of range"),
            std::string::npos);
}

TEST_F(LuaBehaviourTest, ForceAwakeBindsAnInactiveObjectOnce) {
  w.Run("Define('View/Later', 'Later')");
  auto& object = h.scene().CreateObject("Later");
  object.SetActive(false);
  LuaBehaviour& lb = object.AddComponent<LuaBehaviour>();
  lb.luaFile = "View/Later";
  w.Run("function Wake(lb) lb:ForceAwake(); lb:ForceAwake() end");
  w.host->CallFunctionArgNoReture("Wake", engine::Variant(engine::Ref<engine::Object>(&lb)));
  EXPECT_EQ(w.TakeCalls(), "Awake({<Later>})");
  object.SetActive(true);  // the creation hook finds it bound
  h.Step();
  EXPECT_EQ(w.TakeCalls(), "Start({<Later>})");
  h.scene().Destroy(object);
  h.Step();
  EXPECT_EQ(w.TakeCalls(), "OnClose({<Later>})");
  EXPECT_EQ(w.LiveHandles(), 0);
}

TEST_F(LuaBehaviourTest, AfterTheStateClosesItsHandlesCountAsNone) {
  SceneObject& panel = ClickPanel(true);
  LuaBehaviour& lb = *panel.GetComponent<LuaBehaviour>();
  w.Run("Clicks.lb:AddClick(Clicks.gameObject:FindChild('Ok'), function() Rec('click') end)");
  w.host->Close();
  EXPECT_FALSE(lb.GetSelf().alive());
  EXPECT_TRUE(lb.CallMethod("Awake", true, nullptr).IsNil());
  Click("Ok");  // the function went with its state
  w.host->OnOpen();
  Click("Ok");
  EXPECT_TRUE(lb.CallMethod("Awake", true, nullptr).IsNil());
  h.scene().Destroy(panel);
  h.Step();
  EXPECT_TRUE(h.logs().Messages(engine::LogType::Exception).empty());
  EXPECT_TRUE(LuaBehaviour::allLuaBehaviours.empty());
}
