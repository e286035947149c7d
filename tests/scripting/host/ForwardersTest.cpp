// The event forwarders: the slot pattern over every forwarder, the animation events' argument
// shapes, scene taps and keys played from input scripts, and links.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/InputScript.h"
#include "engine/core/KeyCode.h"
#include "engine/physics/Collider.h"
#include "engine/ui/EventSystem.h"
#include "scripting/AnimatonEventForLua.h"
#include "scripting/ClickCollision2DEvent.h"
#include "scripting/ClickCollisionEvent.h"
#include "scripting/Collision2DEvent.h"
#include "scripting/CollisionEvent.h"
#include "scripting/KeyTest.h"
#include "scripting/LuaUIPointCustom.h"
#include "scripting/RichTextLinkClick.h"
#include "scripting/RigidBodyCustom.h"
#include "scripting/UIEventCallBack.h"
#include "scripting/UIJoystick.h"
#include "tests/scripting/host/SceneWorld.h"

namespace {

using engine::SceneObject;
using engine::TouchAction;
using engine::ui::PointerEventData;
using scripttest::SceneWorld;

// Cameras over the origin, a 2D and a 3D collider there (and one of each far off), a link
// text, a joystick pad and a jumper, each carrying the forwarders of its kind.
constexpr const char* kScene = R"([
  {"name": "Cam", "position": [0, 0, -10],
   "components": [{"type": "Camera", "fields": {"orthographic": true}}]},
  {"name": "Gui", "tag": "GuiCamera",
   "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 300}}]},
  {"name": "Flat", "components": [
    {"type": "CircleCollider2D", "fields": {"radius": 1}},
    {"type": "ClickCollision2DEvent", "fields": {"myCamera": {"ref": "Cam", "component": "Camera"}}},
    {"type": "Collision2DEvent"}]},
  {"name": "FlatOther", "position": [50, 0, 0], "components": [{"type": "CircleCollider2D"}]},
  {"name": "Solid", "components": [
    {"type": "BoxCollider"},
    {"type": "ClickCollisionEvent", "fields": {"myCamera": {"ref": "Cam", "component": "Camera"}}},
    {"type": "CollisionEvent"}]},
  {"name": "SolidOther", "position": [50, 0, 0], "components": [{"type": "BoxCollider"}]},
  {"name": "Clip", "components": [{"type": "AnimatonEventForLua"}]},
  {"name": "Point", "components": [{"type": "LuaUIPointCustom"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Notice",
     "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [100, 300], "offsetMax": [500, 400]},
     "components": [
       {"type": "Text", "fields": {"fontSize": 20, "text": "read <link=\"terms\">terms</link>"}},
       {"type": "RichTextLinkClick", "fields": {"m_LinkText": {"ref": "Canvas/Notice", "component": "Text"}}},
       {"type": "UIEventCallBack"}]}]},
  {"name": "Pad", "components": [{"type": "UIJoystick", "fields": {
     "joystickTr": {"ref": "Pad/Base"}, "joystickPointTr": {"ref": "Pad/Base/Knob"},
     "parentTr": {"ref": "Pad"}, "distance": 100}}],
   "children": [{"name": "Base", "children": [{"name": "Knob"}]}]},
  {"name": "Jumper", "components": [{"type": "RigidBodyCustom", "fields": {"gravity": 100}}]}
])";

// A SceneWorld with kScene loaded, so every instance is a separate world. The input and contact
// helpers step the engine themselves, so the event has been delivered when they return; Animate
// calls its handler directly and needs no step.
class Forwarders : public SceneWorld {
 public:
  // One frame first: the objects have started and each later frame has a fixed step.
  Forwarders() {
    w.Build(kScene);
    h.Step();
  }

  // A finger down and up at the screen's centre, one frame each.
  void Tap() {
    // The finger must be lifted again, because a tap is reported when a touch begins: a second Tap
    // with the finger still down would start no new one.
    h.engine().input().InjectTouch(0, TouchAction::Down, {400, 300});
    h.Step();
    h.engine().input().InjectTouch(0, TouchAction::Up, {400, 300});
    h.Step();
  }
  // One event carries all three parameters, and functionName alone picks the slot. What arrives
  // shows whether that slot chose its own value: 'hi', 3, 0.5 or nothing.
  void Animate(const char* functionName) {
    engine::AnimationEvent e;
    e.functionName = functionName;
    e.stringParameter = "hi";
    e.intParameter = 3;
    e.floatParameter = 0.5f;
    Get<AnimatonEventForLua>("Clip").OnAnimationEvent(e);
  }
  // The two colliders lie 50 units apart and do not touch, so the contact is injected and then
  // delivered by the step. Collisions and triggers take separate injection calls, since they reach
  // different slots.
  void Contact2D(engine::ContactPhase phase, bool trigger) {
    auto& a = Get<engine::CircleCollider2D>("Flat");
    auto& b = Get<engine::CircleCollider2D>("FlatOther");
    if (trigger)
      h.engine().contacts().InjectTrigger2D(phase, a, b);
    else
      h.engine().contacts().InjectCollision2D(phase, a, b, {1, 2});
    h.Step();
  }
  // The 3D counterpart of Contact2D, with box colliders and a three-part vector.
  void Contact3D(engine::ContactPhase phase, bool trigger) {
    auto& a = Get<engine::BoxCollider>("Solid");
    auto& b = Get<engine::BoxCollider>("SolidOther");
    if (trigger)
      h.engine().contacts().InjectTrigger(phase, a, b);
    else
      h.engine().contacts().InjectCollision(phase, a, b, {1, 2, 3});
    h.Step();
  }
  void Pointer(engine::Vec2 at) {
    // The button stays up: this moves the pointer without pressing anything.
    h.engine().input().InjectPointer(at, false);
    h.Step();
  }
  static PointerEventData At(float x, float y) { return PointerEventData{{x, y}, {x, y}, {}}; }
};

// Returns the base type so that the instances for different components share one signature and fit
// the function pointer in Row.
template <class T>
engine::Component& Of(Forwarders& f, const std::string& path) {
  return f.Get<T>(path);
}

}  // namespace

// Every slot of every forwarder: a setter releases the function it replaces, nil empties the
// slot, an event calls only a live function with its arguments, destruction releases the rest.
TEST(ForwardersTest, EverySlotFollowsTheSlotPattern) {
  using Phase = engine::ContactPhase;
  // A new forwarder slot is covered by adding a row: where its component lives, how a function is
  // set, how the event is fired and what the function receives.
  struct Row {
    const char* name;
    const char* path;
    engine::Component& (*component)(Forwarders&, const std::string&);
    const char* setter;  // %s stands for the function
    std::function<void(Forwarders&)> fire;
    // The argument list as Rec prints it. The test puts the function's name in front, so "(7)" is
    // expected as "first(7)".
    const char* received;
  };
  const Row rows[] = {
      {"custom", "Point", Of<LuaUIPointCustom>, "SetCustomFunc(%s)",
       [](Forwarders& f) { f.Get<LuaUIPointCustom>("Point").OnCustom(7); }, "(7)"},
      {"animation str", "Clip", Of<AnimatonEventForLua>, "SetOnAnimationEventStrFunc(%s, nil)",
       [](Forwarders& f) { f.Animate("OnAnimationEventStr"); }, "('hi')"},
      {"animation int", "Clip", Of<AnimatonEventForLua>, "SetOnAnimationEventIntFunc(%s, nil)",
       [](Forwarders& f) { f.Animate("OnAnimationEventInt"); }, "(3)"},
      {"animation float", "Clip", Of<AnimatonEventForLua>, "SetOnAnimationEventIntFloat(%s, nil)",
       [](Forwarders& f) { f.Animate("OnAnimationEventFloat"); }, "(0.5)"},
      {"animation no", "Clip", Of<AnimatonEventForLua>, "SetOnAnimationEventNo(%s, nil)",
       [](Forwarders& f) { f.Animate("OnAnimationEventNo"); }, "()"},
      {"2D tap", "Flat", Of<ClickCollision2DEvent>, "SetOnClickFunc(%s)",
       [](Forwarders& f) { f.Tap(); }, "(<Flat>)"},
      {"3D tap", "Solid", Of<ClickCollisionEvent>, "SetOnClickFunc(%s)",
       [](Forwarders& f) { f.Tap(); }, "(<Solid>)"},
      {"2D collision enter", "Flat", Of<Collision2DEvent>, "SetOnCollisionEnterFunc(%s)",
       [](Forwarders& f) { f.Contact2D(Phase::Enter, false); }, "(<Collision2D of FlatOther>)"},
      {"2D collision exit", "Flat", Of<Collision2DEvent>, "SetOnCollisionExitFunc(%s)",
       [](Forwarders& f) { f.Contact2D(Phase::Exit, false); }, "(<Collision2D of FlatOther>)"},
      {"2D trigger enter", "Flat", Of<Collision2DEvent>, "SetOnTriggerEnterFunc(%s)",
       [](Forwarders& f) { f.Contact2D(Phase::Enter, true); }, "(<FlatOther.Collider2D>)"},
      {"2D trigger exit", "Flat", Of<Collision2DEvent>, "SetOnTriggerExitFunc(%s)",
       [](Forwarders& f) { f.Contact2D(Phase::Exit, true); }, "(<FlatOther.Collider2D>)"},
      {"3D collision enter", "Solid", Of<CollisionEvent>, "SetOnCollisionEnterFunc(%s)",
       [](Forwarders& f) { f.Contact3D(Phase::Enter, false); }, "(<Collision of SolidOther>)"},
      {"3D collision exit", "Solid", Of<CollisionEvent>, "SetOnCollisionExitFunc(%s)",
       [](Forwarders& f) { f.Contact3D(Phase::Exit, false); }, "(<Collision of SolidOther>)"},
      {"3D trigger enter", "Solid", Of<CollisionEvent>, "SetOnTriggerEnterFunc(%s)",
       [](Forwarders& f) { f.Contact3D(Phase::Enter, true); }, "(<SolidOther.Collider>)"},
      {"3D trigger exit", "Solid", Of<CollisionEvent>, "SetOnTriggerExitFunc(%s)",
       [](Forwarders& f) { f.Contact3D(Phase::Exit, true); }, "(<SolidOther.Collider>)"},
      {"link", "Canvas/Notice", Of<RichTextLinkClick>, "SetLuaFuc(%s)",
       [](Forwarders& f) {
         // The event record passed below is empty, because the handler looks for the link under
         // the input's pointer. At x = 155 the pointer is on the word: the link test further down
         // hits at 155 and 195 and misses at 145 and 205.
         f.Pointer({155, 390});
         f.Get<RichTextLinkClick>("Canvas/Notice").OnPointerClick(PointerEventData{});
       },
       "('terms')"},
      {"begin drag", "Canvas/Notice", Of<UIEventCallBack>, "SetBeginDragFunc(%s)",
       [](Forwarders& f) { f.Get<UIEventCallBack>("Canvas/Notice").OnBeginDrag({}); }, "()"},
      {"drag", "Canvas/Notice", Of<UIEventCallBack>, "SetDragFunc(%s)",
       [](Forwarders& f) { f.Get<UIEventCallBack>("Canvas/Notice").OnDrag({}); }, "()"},
      {"end drag", "Canvas/Notice", Of<UIEventCallBack>, "SetEndDragFunc(%s)",
       [](Forwarders& f) { f.Get<UIEventCallBack>("Canvas/Notice").OnEndDrag({}); }, "()"},
      {"click", "Canvas/Notice", Of<UIEventCallBack>, "SetClickFunc(%s)",
       [](Forwarders& f) { f.Get<UIEventCallBack>("Canvas/Notice").OnPointerClick({}); }, "()"},
      {"joystick begin", "Pad", Of<UIJoystick>, "SetOnBeginDragFuc(%s)",
       [](Forwarders& f) { f.Get<UIJoystick>("Pad").OnBeginDrag(Forwarders::At(400, 300)); }, "()"},
      {"joystick drag", "Pad", Of<UIJoystick>, "SetOnDragFunc(%s)",
       [](Forwarders& f) {
         // A drag of 50 straight down is an angle of -pi/2. The expected text ends in 3705063
         // where pi/2 has 3267949, because the angle passes through a float before Lua prints it
         // with 14 digits.
         auto& pad = f.Get<UIJoystick>("Pad");
         pad.OnPointerDown(Forwarders::At(400, 300));
         pad.OnBeginDrag(Forwarders::At(400, 300));
         pad.OnDrag(Forwarders::At(400, 250));  // straight down
       },
       "(-1.5707963705063)"},
      {"joystick end", "Pad", Of<UIJoystick>, "SetOnEndDragFuc(%s)",
       [](Forwarders& f) { f.Get<UIJoystick>("Pad").OnEndDrag(Forwarders::At(400, 300)); }, "()"},
      {"height alarm", "Jumper", Of<RigidBodyCustom>, "SetYLimitCall(-0.1, %s)",
       [](Forwarders& f) {
         // A jump with all zeros leaves just the gravity of 100, which pulls the object below the
         // limit of -0.1 within five frames. The alarm must be recorded once. StopJump ends the
         // fall so that the next firing starts afresh.
         auto& jumper = f.Get<RigidBodyCustom>("Jumper");
         jumper.Jump({0, 0, 0}, 0);
         f.h.Step(5);
         jumper.StopJump();
       },
       "()"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own world, so the handle counts below belong to this slot alone.
    Forwarders f;
    engine::Component& component = row.component(f, row.path);
    f.w.Global("c", &component);
    // Puts the Lua text of a function, or nil, in place of %s and calls the setter on the
    // component. For example, the custom row becomes `c:SetCustomFunc(nil)`.
    auto set = [&](const std::string& function) {
      std::string call = row.setter;
      call.replace(call.find("%s"), 2, function);
      f.w.Run("c:" + call);
    };
    set("function(...) Rec('first', ...) end");
    // Counts what C++ holds of the script's values; here that is the one function in the slot.
    EXPECT_EQ(f.w.LiveHandles(), 1);
    row.fire(f);
    // Taking the calls also empties the record, so the next check sees just what was fired after
    // this one.
    EXPECT_EQ(f.w.TakeCalls(), std::string("first") + row.received);
    set("function(...) Rec('second', ...) end");
    EXPECT_EQ(f.w.LiveHandles(), 1);  // the first one released
    row.fire(f);
    EXPECT_EQ(f.w.TakeCalls(), std::string("second") + row.received);
    set("nil");
    EXPECT_EQ(f.w.LiveHandles(), 0);
    // An empty slot must swallow the event without an error, not merely record nothing.
    row.fire(f);
    EXPECT_EQ(f.w.TakeCalls(), "");
    set("function(...) Rec('third', ...) end");
    // Just the component is destroyed, not its object, and with a function still set. The step
    // lets the destruction run, after which the handle must be gone.
    f.h.scene().Destroy(component);
    f.h.Step();
    EXPECT_EQ(f.w.LiveHandles(), 0);
    EXPECT_EQ(f.w.TakeCalls(), "");
  }
}

TEST(ForwardersTest, SlotsSurviveCallbacksThatReplaceThemAndDeadStates) {
  Forwarders f;
  auto& point = f.Get<LuaUIPointCustom>("Point");
  f.w.Global("c", &point);
  // A function that clears its own slot, then one that replaces itself, both still running.
  f.w.Run("c:SetCustomFunc(function(v) c:SetCustomFunc(nil) collectgarbage() Rec('once', v) end)");
  // The callback gives up the slot's hold on itself and then forces a collection. The call in
  // progress must keep the function alive, or Rec would run in a freed closure. The second event
  // finds the slot empty.
  point.OnCustom(1);
  point.OnCustom(2);
  EXPECT_EQ(f.w.TakeCalls(), "once(1)");
  f.w.Run(R"(c:SetCustomFunc(function(v)
    c:SetCustomFunc(function(w) Rec('next', w) end) collectgarbage() Rec('first', v) end))");
  // The replacement takes effect from the next event: the running call finishes as 'first' with 1,
  // and 2 goes to 'next'.
  point.OnCustom(1);
  point.OnCustom(2);
  EXPECT_EQ(f.w.TakeCalls(), "first(1) | next(2)");
  // The same function twice: releasing the first hold leaves it alive.
  f.w.Run("local g = function(v) Rec('g', v) end c:SetCustomFunc(g) c:SetCustomFunc(g)");
  // A separate chunk, so the local `g` is out of scope and the slot is all that keeps the function
  // from being collected.
  f.w.Run("collectgarbage()");
  point.OnCustom(3);
  EXPECT_EQ(f.w.TakeCalls(), "g(3)");
  // Setting the same function twice must leave one hold, not two.
  EXPECT_EQ(f.w.LiveHandles(), 1);
  // A script error reaches the caller of the event; the slot keeps its function.
  f.w.Run("c:SetCustomFunc(function(v) error('bad custom ' .. v) end)");
  try {
    point.OnCustom(4);
    // Reached just when the script error did not come through OnCustom.
    ADD_FAILURE() << "no error";
  } catch (const binding::ScriptError& e) {
    // The 4 in the message shows that the function ran with the event's value before it failed.
    EXPECT_NE(std::string(e.what()).find("bad custom 4"), std::string::npos);
  }
  EXPECT_EQ(f.w.LiveHandles(), 1);
  // Once the state has closed the function is dead: events and destruction skip it.
  f.w.host->Close();
  // Neither this event nor the release during destruction may reach into the closed state.
  point.OnCustom(5);
  f.h.scene().Destroy(point.gameObject());
  f.h.Step();
}

TEST(ForwardersTest, AnimationEventsPassTheValueThenTheParameter) {
  struct Row {
    // The parameter is what the script wants back with each event. As the rows show, nil adds no
    // argument at all, while false counts as a value and is passed on.
    const char* setter;  // with the recording function, and its parameter
    const char* functionName;
    const char* received;
  };
  const Row rows[] = {
      {"SetOnAnimationEventStrFunc(%s, nil)", "OnAnimationEventStr", "f('hi')"},
      {"SetOnAnimationEventStrFunc(%s, {1, 2})", "OnAnimationEventStr", "f('hi', {1, 2})"},
      {"SetOnAnimationEventIntFunc(%s, 'x')", "OnAnimationEventInt", "f(3, 'x')"},
      {"SetOnAnimationEventIntFloat(%s, false)", "OnAnimationEventFloat", "f(0.25, false)"},
      {"SetOnAnimationEventNo(%s, nil)", "OnAnimationEventNo", "f()"},
      {"SetOnAnimationEventNo(%s, SceneObject.Find('Clip'))", "OnAnimationEventNo", "f(<Clip>)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setter);
    SceneWorld s;
    // A clip playing on the object calls the handler a tenth of a second in.
    std::string scene = R"([{"name": "Clip", "components": [
      {"type": "Animation", "fields": {"clip": {"name": "Wave", "length": 1, "events": [
        {"time": 0.1, "functionName": "FUNCTION", "stringParameter": "hi", "intParameter": 3,
         "floatParameter": 0.25}]}}},
      {"type": "AnimatonEventForLua"}]}])";
    // The clip's event must name the handler of the slot under test, so the placeholder of 8
    // characters is swapped for the row's name.
    scene.replace(scene.find("FUNCTION"), 8, row.functionName);
    s.w.Build(scene);
    s.w.Global("c", &s.Get<AnimatonEventForLua>("Clip"));
    std::string setter = row.setter;
    setter.replace(setter.find("%s"), 2, "function(...) Rec('f', ...) end");
    s.w.Run("c:" + setter);
    // Six frames carry the clip to its event at 0.1 seconds. Unlike Animate, this takes the whole
    // path from the playing clip to the script.
    s.h.Step(6);
    EXPECT_EQ(s.w.TakeCalls(), row.received);
  }
}

// SetOnAnimationEventIntFloat fills the float slot, despite the Int in its name. Setting it after
// the int function must leave that one in place, as the two separate calls show.
TEST(ForwardersTest, TheFloatSetterSetsTheFloatSlotAndParametersAreReleased) {
  Forwarders f;
  auto& clip = f.Get<AnimatonEventForLua>("Clip");
  f.w.Global("c", &clip);
  f.w.Run(R"(
    c:SetOnAnimationEventIntFunc(function(...) Rec('int', ...) end, nil)
    c:SetOnAnimationEventIntFloat(function(...) Rec('float', ...) end, {})
  )");
  EXPECT_EQ(f.w.LiveHandles(), 3);  // two functions and the table
  // Fired one after the other, so a setter that wrote to the wrong slot would show up as a missing
  // or doubled name.
  f.Animate("OnAnimationEventInt");
  f.Animate("OnAnimationEventFloat");
  EXPECT_EQ(f.w.TakeCalls(), "int(3) | float(0.5, {})");
  f.w.Run("c:SetOnAnimationEventIntFloat(function(...) Rec('float', ...) end, nil)");
  EXPECT_EQ(f.w.LiveHandles(), 2);  // the table went with its replacement
  // A parameter is held even when its function is nil: the two functions and this new table make
  // three.
  f.w.Run("c:SetOnAnimationEventNo(nil, {})");
  EXPECT_EQ(f.w.LiveHandles(), 3);
  f.h.scene().Destroy(clip);
  f.h.Step();
  // Destruction must release parameters as well as functions.
  EXPECT_EQ(f.w.LiveHandles(), 0);
}

// Scene taps, played from input scripts: reported in the frame the first touch begins, when
// it is not over the interface, by the component's own cast.
TEST(ForwardersTest, SceneTapsFromInputScripts) {
  struct Row {
    const char* name;
    float faceDistance;  // of the 3D collider's near face along the ray
    // Goes into the 3D component alone, so the 2D tap is still reported in the row where the box
    // is out of reach.
    int rayDis;
    const char* input;
    bool overInterface;
    // When both report, the 2D component comes first, since its object is earlier in the scene
    // text.
    const char* calls;
  };
  const Row rows[] = {
      {"a tap within reach", 99.5f, 100, "1 touch 0 down 400 300\n2 touch 0 up 400 300", false,
       "2d(<Flat>) | 3d(<Far>)"},
      {"beyond rayDis", 100.5f, 100, "1 touch 0 down 400 300\n2 touch 0 up 400 300", false,
       "2d(<Flat>)"},
      {"a longer reach", 100.5f, 101, "1 touch 0 down 400 300\n2 touch 0 up 400 300", false,
       "2d(<Flat>) | 3d(<Far>)"},
      {"held for frames: once", 99.5f, 100,
       "1 touch 0 down 400 300\n2 touch 0 move 401 300\n3 touch 0 move 402 300\n"
       "5 touch 0 up 402 300",
       false, "2d(<Flat>) | 3d(<Far>)"},
      {"two taps", 99.5f, 100,
       "1 touch 0 down 400 300\n2 touch 0 up 400 300\n4 touch 0 down 400 300\n"
       "5 touch 0 up 400 300",
       false, "2d(<Flat>) | 3d(<Far>) | 2d(<Flat>) | 3d(<Far>)"},
      {"beside everything", 99.5f, 100, "1 touch 0 down 10 10\n2 touch 0 up 10 10", false, ""},
      {"over the interface", 99.5f, 100, "1 touch 0 down 400 300\n2 touch 0 up 400 300", true, ""},
      {"a second finger does not tap", 99.5f, 100,
       "1 touch 0 down 10 10\n3 touch 1 down 400 300\n4 touch 1 up 400 300\n5 touch 0 up 10 10",
       false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SceneWorld s;
    // The camera is at 0, the near plane at 0.3, and the box reaches 0.5 to each side of its
    // centre. For a distance of 99.5 the centre is 100.3 and the near face 99.8, which is 99.5
    // along the ray and within 100. For 100.5 the ray needs a reach of 101.
    float centre = 0.3f + row.faceDistance + 0.5f;  // the ray starts on the near plane
    std::string scene = R"([
      {"name": "Cam", "components": [{"type": "Camera", "fields": {"orthographic": true}}]},
      {"name": "Flat", "components": [{"type": "CircleCollider2D"},
        {"type": "ClickCollision2DEvent", "fields": {"myCamera": {"ref": "Cam", "component": "Camera"}}}]},
      {"name": "Far", "position": [0, 0, CENTRE], "components": [{"type": "BoxCollider"},
        {"type": "ClickCollisionEvent", "fields": {"myCamera": {"ref": "Cam", "component": "Camera"},
                                                   "rayDis": RAYDIS}}]},
      {"name": "Canvas", "active": ACTIVE, "components": [{"type": "Canvas"}, {"type": "EventSystem"}],
       "children": [{"name": "Cover", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
                     "components": [{"type": "Image"}]}]}])";
    scene.replace(scene.find("CENTRE"), 6, std::to_string(centre));
    scene.replace(scene.find("RAYDIS"), 6, std::to_string(row.rayDis));
    // The search respects case, so it passes over the lower-case "active" key and finds the
    // placeholder. The canvas is in every row's scene, and its image covers the screen; switching
    // it on is what puts the interface under the finger.
    scene.replace(scene.find("ACTIVE"), 6, row.overInterface ? "true" : "false");
    s.w.Build(scene);
    s.w.Global("flat", &s.Get<ClickCollision2DEvent>("Flat"));
    s.w.Global("far", &s.Get<ClickCollisionEvent>("Far"));
    s.w.Run(R"(
      flat:SetOnClickFunc(function(go) Rec('2d', go) end)
      far:SetOnClickFunc(function(go) Rec('3d', go) end))");
    engine::InputScript input = engine::InputScript::Parse(row.input);
    // Script frames count from 1 and the latest input is in frame 5, so the sixth frame would
    // reveal a call that comes late.
    for (uint64_t frame = 1; frame <= 6; ++frame) {
      // Played before the step, so the input belongs to the frame of the same number.
      input.Play(s.h.engine(), frame);
      s.h.Step();
    }
    EXPECT_EQ(s.w.TakeCalls(), row.calls);
  }
}

TEST(ForwardersTest, TapsNeedATouchAndACamera) {
  SceneWorld s;
  s.w.Build(R"([
    {"name": "Cam", "components": [{"type": "Camera", "fields": {"orthographic": true}}]},
    {"name": "Flat", "components": [{"type": "CircleCollider2D"},
      {"type": "ClickCollision2DEvent", "fields": {"myCamera": {"ref": "Cam", "component": "Camera"}}}]},
    {"name": "Watcher", "components": [
      {"type": "ClickCollision2DEvent", "fields": {"myCamera": {"ref": "Cam", "component": "Camera"}}}]},
    {"name": "Blind", "components": [{"type": "ClickCollisionEvent"}]}])");
  // Watcher has a camera but no collider of its own, and Blind has neither a camera nor a
  // function. Flat is the one object that can be hit.
  s.w.Global("flat", &s.Get<ClickCollision2DEvent>("Flat"));
  s.w.Global("watcher", &s.Get<ClickCollision2DEvent>("Watcher"));
  s.w.Run(R"(
    flat:SetOnClickFunc(function(go) Rec('flat', go) end)
    watcher:SetOnClickFunc(function(go) Rec('watcher', go) end))");
  // The mouse alone never taps the scene.
  s.h.engine().input().InjectPointer({400, 300}, true);
  s.h.Step();
  s.h.engine().input().InjectPointer({400, 300}, false);
  s.h.Step();
  EXPECT_EQ(s.w.TakeCalls(), "");
  // Each component casts for itself: both report the object there. The one without a camera
  // warns once.
  for (int i = 0; i < 2; ++i) {
    s.h.engine().input().InjectTouch(0, TouchAction::Down, {400, 300});
    s.h.Step();
    s.h.engine().input().InjectTouch(0, TouchAction::Up, {400, 300});
    s.h.Step();
  }
  // Two taps seen by two components make four calls. Watcher passes Flat, the object that was hit,
  // not itself.
  EXPECT_EQ(s.w.TakeCalls(), "flat(<Flat>) | watcher(<Flat>) | flat(<Flat>) | watcher(<Flat>)");
  EXPECT_EQ(s.h.logs().Count("ClickCollisionEvent on 'Blind': no camera"), 1);
}

TEST(ForwardersTest, KeyTestSendsOneCodeAFrameInKeyOrder) {
  SceneWorld s;
  s.w.Build(R"([{"name": "Keys", "components": [{"type": "KeyTest"}]}])");
  s.w.Run(R"(
    failures = 0
    Game = {OnKeyPress = function(code)
      if failures > 0 then failures = failures - 1 error('not now') end
      Rec('key', code)
    end})");
  engine::InputScript input = engine::InputScript::Parse(R"(
    1 key a down
    1 key d down
    2 key w down
    2 key s down
    6 key a up
    7 key d up
    7 key w up
    7 key s up
    9 key s down
  )");
  struct Frame {
    const char* sent;
    // Defaults to 0, so just the frame that tests a failing call has to give a number.
    int failures = 0;  // the scripts' OnKeyPress fails this often first
  };
  // Pressing a, d, w and s sends 1, 3, 5 and 7, and releasing sends one more than that. The keys
  // of frame 2 therefore go out in frames 2, 3 and 4. In frame 8 the 6 for w fails and goes out in
  // frame 9, which leaves s for frame 10. By then s is down again, as last reported, so nothing is
  // due.
  const Frame frames[] = {
      {"key(1)"}, {"key(3)"}, {"key(5)"}, {"key(7)"}, {""},  // held: nothing more
      {"key(2)"}, {"key(4)"}, {"", 1},                       // the call fails: sent again
      {"key(6)"}, {""},  // s went up and down again before its turn
  };
  uint64_t frame = 0;
  for (const Frame& f : frames) {
    ++frame;
    SCOPED_TRACE(frame);
    // Set anew for each frame, so a failure that was not used up cannot spill into the next one.
    s.w.Run("failures = " + std::to_string(f.failures));
    input.Play(s.h.engine(), frame);
    s.h.Step();
    EXPECT_EQ(s.w.TakeCalls(), f.sent);
  }
  // The script error is logged and the frame goes on; the retry succeeds, so it appears once.
  EXPECT_EQ(s.h.logs().Count("not now"), 1);
}

TEST(ForwardersTest, KeyTestWaitsForTheLuaHost) {
  SceneWorld s;
  // mySelf is a weak pointer. Taking a shared one first keeps the context alive and lets the test
  // put it back after hiding it.
  std::shared_ptr<ServiceContext> context = ServiceContext::mySelf.lock();
  ServiceContext::mySelf.reset();
  s.w.Build(R"([{"name": "Keys", "components": [{"type": "KeyTest"}]}])");
  // The script side is ready, so the hidden context is all that holds the key back.
  s.w.Run("Game = {OnKeyPress = function(code) Rec('key', code) end}");
  s.h.engine().input().InjectKey(engine::ToInt(engine::KeyCode::A), true);
  // Three frames without a host must produce one warning, not three.
  s.h.Step(3);
  EXPECT_EQ(s.w.TakeCalls(), "");
  EXPECT_EQ(s.h.logs().Count("KeyTest on 'Keys': no Lua host yet"), 1);
  ServiceContext::mySelf = context;
  s.h.Step();
  // The key was pressed before the host was back and is still held, so its press is sent late, not
  // lost.
  EXPECT_EQ(s.w.TakeCalls(), "key(1)");
}

TEST(ForwardersTest, LinkClicksHandOverTheIdUnderThePointer) {
  Forwarders f;
  auto& link = f.Get<RichTextLinkClick>("Canvas/Notice");
  f.w.Global("link", &link);
  f.w.Run("link:SetLuaFuc(function(id) Rec('link', id) end)");
  // The first four points run along the line of text, just outside and just inside both ends of
  // the link. The last has the x of a hit but lies 40 lower, off the line.
  struct Row {
    engine::Vec2 pointer;
    const char* calls;
  } rows[] = {{{155, 390}, "link('terms')"},
              {{145, 390}, ""},
              {{195, 390}, "link('terms')"},
              {{205, 390}, ""},
              {{155, 350}, ""}};
  for (const Row& row : rows) {
    f.Pointer(row.pointer);
    // Scripts may call the handler with an event record or nil; its content is not read.
    f.w.Run("link:OnPointerClick(nil) link:OnPointerClick(PointerEventData.New())");
    // The handler is called twice per row, so a hit is expected twice, joined as the recorder
    // joins calls; a miss stays empty.
    std::string twice = *row.calls ? std::string(row.calls) + " | " + row.calls : "";
    EXPECT_EQ(f.w.TakeCalls(), twice) << row.pointer.x << "," << row.pointer.y;
  }
  // Without a text nothing is looked up; without an interface camera, one warning.
  f.w.Run("link.m_LinkText = nil");
  // The pointer still rests on the last row's spot. A null text must end the click early and
  // without an error.
  link.OnPointerClick({});
  EXPECT_EQ(f.w.TakeCalls(), "");
  // The text is put back first, so that the missing camera is the one reason left for the clicks
  // below to find nothing.
  link.m_LinkText = engine::Ref<engine::ui::Text>(f.Get<engine::ui::Text>("Canvas/Notice"));
  // Gui carries the GuiCamera tag. The step inside Pointer lets its destruction take effect before
  // the clicks, and the pointer is back on the link, where a click would otherwise report 'terms'.
  f.h.scene().Destroy(f.Object("Gui"));
  f.Pointer({155, 390});
  link.OnPointerClick({});
  link.OnPointerClick({});
  EXPECT_EQ(f.w.TakeCalls(), "");
  // Two clicks failed for the same reason, but the warning is given once.
  EXPECT_EQ(f.h.logs().Count("RichTextLinkClick on 'Notice': GetUICamera: no active object"), 1);
}
