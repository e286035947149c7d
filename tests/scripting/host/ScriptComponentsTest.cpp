/*
 * Covers what Util::Instantiate does to script-bound components: references into the copied tree
 * move to the copy, references out of it are kept, and script functions are dropped. Both tests
 * build objects from scene JSON, copy one and inspect the result; the first compares fields by
 * pointer and also clicks both buttons to read the calls that Lua recorded.
 */
#include "scripting/ScriptComponents.h"

#include <gtest/gtest.h>

#include "core/Util.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scripting/CameraFollow.h"
#include "scripting/ClickCollisionEvent.h"
#include "scripting/LuaBehaviour.h"
#include "scripting/MaterialOffset.h"
#include "scripting/RichTextLinkClick.h"
#include "scripting/UIJoystick.h"
#include "tests/scripting/host/SceneWorld.h"

namespace {

using engine::SceneObject;

// A list row bound to a script class, whose button calls the row's script through a
// persistent call, and whose effects point inside the row and outside it.
constexpr const char* kList = R"([
  {"name": "Cam", "components": [{"type": "Camera"}]},
  {"name": "Title", "components": [{"type": "Text"}]},
  {"name": "List", "children": [{"name": "Row",
    "components": [
      {"type": "LuaBehaviour", "fields": {"luaFile": "View/Row", "singleton": false, "bindObjs": [
        {"name": "label", "obj": {"ref": "List/Row/Label", "component": "Text"}},
        {"name": "ok", "obj": {"ref": "List/Row/Ok"}},
        {"name": "title", "obj": {"ref": "Title"}},
        {"name": "cells", "objArr": [{"ref": "List/Row/Label"}, {"ref": "Title"}]}]}},
      {"type": "CameraFollow", "fields": {"followTr": {"ref": "List/Row/Label"}, "followSpeed": 3}},
      {"type": "ClickCollisionEvent", "fields": {"myCamera": {"ref": "Cam", "component": "Camera"},
                                                 "rayDis": 7}},
      {"type": "RichTextLinkClick", "fields": {"m_LinkText": {"ref": "List/Row/Label", "component": "Text"}}},
      {"type": "UIJoystick", "fields": {"joystickTr": {"ref": "List/Row/Label"},
        "joystickPointTr": {"ref": "List/Row/Ok"}, "parentTr": {"ref": "List"}, "distance": 4}},
      {"type": "MaterialOffset", "fields": {"follow": {"ref": "List/Row/Ok", "component": "MeshRenderer"},
                                            "offsetName": "_Bump"}}],
    "children": [
      {"name": "Label", "components": [{"type": "Text"}]},
      {"name": "Ok", "components": [{"type": "MeshRenderer"}, {"type": "Button", "fields": {"onClick": [
        {"target": {"ref": "List/Row", "component": "LuaBehaviour"}, "method": "OnClickEvent",
         "argument": {"ref": "List/Row/Ok"}},
        {"target": {"ref": "List/Row", "component": "LuaBehaviour"}, "method": "OnClick"}]}}]}]}]}
])";

}  // namespace

// A copy of a live row points its bind list, its button's persistent calls and its
// components' references at its own objects; what lies outside the row stays.
TEST(ScriptComponentsTest, ACopyOfARowPointsIntoItself) {
  scripttest::SceneWorld s;
  // The module is preloaded before Build because building runs the hooks that need the row's
  // script. The counter tells instances apart: the live row is made first and gets n = 1, its copy
  // gets 2. OnClick sees a list of objects from the call with an argument and nil from the plain
  // one, so one click leaves two different records.
  s.w.Run(R"(
    package.preload['View/Row'] = function()
      Row = {}
      Row.__index = Row
      local made = 0
      function Row.New() made = made + 1 return setmetatable({n = made}, Row) end
      function Row:OnClick(objs)
        if objs == nil then Rec('plain', self.n) return end
        Rec('click', self.n, objs[1] == self.ok, self.cells[1] == self.label.gameObject,
            self.cells[2] == self.title)
      end
    end)");
  s.w.Build(kList);
  SceneObject& row = s.Object("List/Row");
  // The copy joins its original under List, so the two are told apart by pointer from here on and
  // not by path.
  SceneObject* copy = Util::Instantiate(row, &s.Object("List"));
  ASSERT_NE(copy, nullptr);
  SceneObject& label = *copy->FindChild("Label");
  SceneObject& ok = *copy->FindChild("Ok");

  // Entries keep the order of the JSON: label, ok, title, cells. A reference that names a
  // component holds that component, and one that doesn't holds the scene object, hence a Text for
  // the first and an object for the second.
  const auto& items = copy->GetComponent<LuaBehaviour>()->bindObjs;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].obj.get(), label.GetComponent<engine::ui::Text>());
  EXPECT_EQ(items[1].obj.get(), &ok);
  EXPECT_EQ(items[2].obj.get(), &s.Object("Title"));
  // Elements of a list are redirected one by one: the first lies inside the row and moves to the
  // copy, the second lies outside and is kept.
  ASSERT_EQ(items[3].objArr.size(), 2u);
  EXPECT_EQ(items[3].objArr[0].get(), &label);
  EXPECT_EQ(items[3].objArr[1].get(), &s.Object("Title"));

  // The copy's button calls the copy's script, with the copy's object, once per call.
  ok.GetComponent<engine::ui::Button>()->Click();
  // The three true values say that the argument is the copy's own Ok, that cells[1] is the object
  // carrying the copy's label, and that cells[2] is the shared Title.
  EXPECT_EQ(s.w.TakeCalls(), "click(2, true, true, true) | plain(2)");
  // Copying must not disturb the original, whose button still reaches instance 1.
  row.FindChild("Ok")->GetComponent<engine::ui::Button>()->Click();
  EXPECT_EQ(s.w.TakeCalls(), "click(1, true, true, true) | plain(1)");

  EXPECT_EQ(copy->GetComponent<CameraFollow>()->followTr.get(), &label);
  EXPECT_EQ(copy->GetComponent<CameraFollow>()->followSpeed, 3);
  auto* tap = copy->GetComponent<ClickCollisionEvent>();
  EXPECT_EQ(tap->myCamera.get(), &s.Get<engine::Camera>("Cam"));
  EXPECT_EQ(tap->rayDis, 7);
  EXPECT_EQ(copy->GetComponent<RichTextLinkClick>()->m_LinkText.get(),
            label.GetComponent<engine::ui::Text>());
  auto* stick = copy->GetComponent<UIJoystick>();
  EXPECT_EQ(stick->joystickTr.get(), &label);
  EXPECT_EQ(stick->joystickPointTr.get(), &ok);
  // List is the row's parent and not part of the copied tree, so this reference stays while the
  // stick's other two move.
  EXPECT_EQ(stick->parentTr.get(), &s.Object("List"));
  EXPECT_EQ(stick->distance, 4);
  auto* scroller = copy->GetComponent<MaterialOffset>();
  EXPECT_EQ(scroller->follow.get(), ok.GetComponent<engine::MeshRenderer>());
  EXPECT_EQ(scroller->offsetName, "_Bump");
}

// Script functions are set by scripts, not carried by copies.
TEST(ScriptComponentsTest, ACopyStartsWithoutScriptFunctions) {
  scripttest::SceneWorld s;
  s.w.Build(R"([{"name": "Pad", "components": [{"type": "UIJoystick"}]}])");
  s.w.Global("pad", &s.Get<UIJoystick>("Pad"));
  s.w.Run("pad:SetOnEndDragFuc(function() Rec('end') end)");
  SceneObject* copy = Util::Instantiate(s.Object("Pad"), nullptr);
  // With no function set, the end of a drag calls nothing; a function carried over would have
  // recorded end() here.
  copy->GetComponent<UIJoystick>()->OnEndDrag(engine::ui::PointerEventData{});
  EXPECT_EQ(s.w.TakeCalls(), "");
  // The remaining handle belongs to the original pad's function. A copy holding its own would make
  // this 2.
  EXPECT_EQ(s.w.LiveHandles(), 1);
}
