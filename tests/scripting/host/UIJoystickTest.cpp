#include "scripting/UIJoystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/InputScript.h"
#include "scripting/UIBtnStick.h"
#include "tests/scripting/host/SceneWorld.h"

namespace {

using engine::Vec3;
using engine::ui::PointerEventData;

// An interface camera showing one world unit per pixel, the screen's centre at the origin,
// and a pad whose frame is turned and scaled as the row says.
class Joystick : public scripttest::SceneWorld {
 public:
  explicit Joystick(Vec3 rotation = {0, 0, 90}, Vec3 scale = {2, 2, 1},
                    const char* type = "UIJoystick") {
    std::string scene = R"([
      {"name": "Gui", "tag": "GuiCamera",
       "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 300}}]},
      {"name": "Pad", "position": [40, -20, 0], "rotation": ROTATION, "scale": SCALE,
       "components": [{"type": "TYPE", "fields": {
         "joystickTr": {"ref": "Pad/Base"}, "joystickPointTr": {"ref": "Pad/Base/Knob"},
         "parentTr": {"ref": "Pad"}, "distance": 50}}],
       "children": [{"name": "Base", "children": [{"name": "Knob"}]}]}])";
    auto put = [&](const char* key, const std::string& value) {
      scene.replace(scene.find(key), std::string(key).size(), value);
    };
    auto vec = [](Vec3 v) {
      return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
             "]";
    };
    put("ROTATION", vec(rotation));
    put("SCALE", vec(scale));
    put("TYPE", type);
    w.Build(scene);
    h.Step();  // the joystick takes the interface camera
    pad = &Object("Pad");
    stick = pad->GetComponent<FloatingJoystick>();
    if (std::string(type) == "UIJoystick") {
      w.Global("j", static_cast<UIJoystick*>(stick));
      w.Run(R"(
        j:SetOnBeginDragFuc(function(...) Rec('begin', ...) end)
        j:SetOnDragFunc(function(a) Rec('drag') angle = a end)
        j:SetOnEndDragFuc(function(...) Rec('end', ...) end))");
    }
  }

  // The screen point of a point given in the pad's frame.
  static PointerEventData AtScreen(Vec3 world) {
    return PointerEventData{{world.x + 400, world.y + 300}, {}, {}};
  }
  PointerEventData AtLocal(Vec3 local) const { return AtScreen(pad->TransformPoint(local)); }
  // A press and the start of a drag at the pad's local point; forgets the calls so far.
  void Press(Vec3 local = {}) {
    stick->OnPointerDown(AtLocal(local));
    stick->OnBeginDrag(AtLocal(local));
    w.TakeCalls();
  }
  void DragTo(Vec3 local) { stick->OnDrag(AtLocal(local)); }
  Vec3 Knob() { return Object("Pad/Base/Knob").LocalPosition(); }
  double Reported() { return w.host->GetObject("angle").AsNumber(); }

  engine::SceneObject* pad = nullptr;
  FloatingJoystick* stick = nullptr;
};

}  // namespace

// Angles in the pad's own x-y plane, whatever its turn and scale: exactly -pi along -x and
// a negative zero along +x. (Screen points pass through the camera, so other directions
// carry its rounding.)
TEST(UIJoystickTest, AnglesInTheParentsPlane) {
  constexpr float pi = std::numbers::pi_v<float>;
  struct Row {
    const char* name;
    Vec3 to;  // in the pad's frame, from the press point
    float angle;
  } rows[] = {
      {"+x", {20, 0, 0}, -0.0f},
      {"-x", {-20, 0, 0}, -pi},
      {"+y", {0, 20, 0}, pi / 2},
      {"-y", {0, -20, 0}, -pi / 2},
      {"up and right", {10, 10, 0}, pi / 4},
      {"down and left", {-10, -10, 0}, -3 * pi / 4},
  };
  for (const auto& [rotation, scale] : std::vector<std::pair<Vec3, Vec3>>{
           {{0, 0, 0}, {1, 1, 1}}, {{0, 0, 90}, {2, 2, 1}}, {{0, 0, 180}, {0.5f, 3, 1}}}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + " turned " + std::to_string(rotation.z));
      Joystick j(rotation, scale);
      j.Press({5, 5, 0});
      j.DragTo(Vec3{5, 5, 0} + row.to);
      EXPECT_NEAR(j.stick->curDirection, row.angle, 1e-4);
      if (row.angle == 0 || std::fabs(row.angle) == pi) {
        EXPECT_EQ(j.stick->curDirection, row.angle);  // exactly
        EXPECT_EQ(std::signbit(j.stick->curDirection), std::signbit(row.angle));
      }
      EXPECT_EQ(j.Reported(), j.stick->curDirection);
      EXPECT_EQ(std::signbit(j.Reported()), std::signbit(row.angle));
    }
  }
}

TEST(UIJoystickTest, ThePressPlacesTheBaseAndTheKnobFollowsWithinItsRadius) {
  Joystick j;
  j.stick->OnPointerDown(j.AtLocal({7, -3, 0}));
  Vec3 base = j.Object("Pad/Base").LocalPosition();
  EXPECT_NEAR(base.x, 7, 1e-4);
  EXPECT_NEAR(base.y, -3, 1e-4);
  EXPECT_EQ(j.Knob(), (Vec3{}));
  EXPECT_EQ(j.stick->preDirection, 10000);
  EXPECT_EQ(j.w.TakeCalls(), "");  // a press calls nothing

  j.stick->OnBeginDrag(j.AtLocal({0, 0, 0}));  // the drag starts where the toolkit saw it
  EXPECT_EQ(j.w.TakeCalls(), "begin()");
  struct Row {
    Vec3 to;
    Vec3 knob;
  } rows[] = {
      {{30, 40, 0}, {30, 40, 0}},   // within the radius: the vector itself
      {{60, 80, 0}, {30, 40, 0}},   // beyond: clamped to 50
      {{-100, 0, 0}, {-50, 0, 0}},  //
  };
  for (const Row& row : rows) {
    j.DragTo(row.to);
    Vec3 knob = j.Knob();
    EXPECT_FLOAT_EQ(knob.x, row.knob.x);
    EXPECT_FLOAT_EQ(knob.y, row.knob.y);
    EXPECT_EQ(knob.z, 0);
  }
  // Back at the drag's start: nothing changes, not even the knob.
  float before = j.stick->curDirection;
  j.DragTo({0, 0, 0});
  EXPECT_FLOAT_EQ(j.Knob().x, -50);
  EXPECT_EQ(j.stick->curDirection, before);
  j.w.TakeCalls();
  j.stick->OnEndDrag(j.AtLocal({0, 0, 0}));
  EXPECT_EQ(j.w.TakeCalls(), "end()");
  EXPECT_FLOAT_EQ(j.Knob().x, -50);  // the scripts decide whether to reset
}

TEST(UIJoystickTest, TheKnobKeepsTheDepthOfAShortDrag) {
  // Turned about y, the pad's frame takes the screen's x as its depth.
  Joystick j({0, 90, 0}, {1, 1, 1});
  j.stick->OnPointerDown(Joystick::AtScreen({0, 0, 0}));
  j.stick->OnBeginDrag(Joystick::AtScreen({0, 0, 0}));
  j.stick->OnDrag(Joystick::AtScreen({30, 20, 0}));
  Vec3 knob = j.Knob();
  EXPECT_EQ(knob.x, 0);
  EXPECT_NEAR(knob.y, 20, 1e-4);
  EXPECT_NEAR(std::fabs(knob.z), 30, 1e-4);  // the whole vector, depth included
  EXPECT_FLOAT_EQ(j.stick->curDirection, std::numbers::pi_v<float> / 2);
}

TEST(UIJoystickTest, AnglesAreReportedPastTheThresholdFromTheLastReport) {
  Joystick j({0, 0, 0}, {1, 1, 1});
  j.stick->callFucDistance = 0.1f;
  j.Press();
  struct Step {
    float angle;
    bool reported;
  } steps[] = {
      {0.0f, true},  // the first after a press, whatever the threshold
      {0.05f, false},  {0.09f, false}, {0.11f, true},  // measured from the last report
      {0.2f, false},   {0.25f, true},  {3.1f, true},  {-3.1f, true},  // no wrapping
      {-3.05f, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.angle);
    j.DragTo({40 * std::cos(s.angle), 40 * std::sin(s.angle), 0});
    EXPECT_EQ(j.w.TakeCalls(), s.reported ? "drag()" : "");
  }
  // A new press reports again at once.
  j.stick->callFucDistance = 9000;
  j.Press();
  j.DragTo({0, 40, 0});
  EXPECT_EQ(j.w.TakeCalls(), "drag()");
  // With a radius of 0 the knob stays centred while angles are still reported.
  j.stick->distance = 0;
  j.Press();
  j.DragTo({0, -40, 0});
  EXPECT_EQ(j.w.TakeCalls(), "drag()");
  EXPECT_EQ(j.Knob(), (Vec3{}));
}

TEST(UIJoystickTest, AFailedReportIsMadeAgain) {
  Joystick j({0, 0, 0}, {1, 1, 1});
  j.w.Run(
      "fail = true j:SetOnDragFunc(function(a) if fail then error('drag failed') end Rec('drag') "
      "end)");
  j.Press();
  EXPECT_THROW(j.DragTo({10, 0, 0}), binding::ScriptError);
  EXPECT_EQ(j.stick->preDirection, 10000);  // not taken as reported
  j.w.Run("fail = false");
  j.DragTo({10, 0.001f, 0});
  EXPECT_EQ(j.w.TakeCalls(), "drag()");
}

TEST(UIJoystickTest, WhatIsMissingIsSkippedWithOneWarning) {
  Joystick j({0, 0, 0}, {1, 1, 1});
  // Scripts may call the handlers; a nil record skips the event.
  j.w.Run(R"(
    local e = PointerEventData.New()
    e.position = Vector2.New(400, 300)
    j:OnPointerDown(e) j:OnBeginDrag(e)
    e.position = Vector2.New(400, 340)
    j:OnDrag(e) j:OnEndDrag(e)
    j:OnDrag(nil) j:OnPointerDown(nil)
  )");
  EXPECT_EQ(j.w.TakeCalls(), "begin() | drag() | end()");
  EXPECT_EQ(j.h.logs().Count("UIJoystick on 'Pad': no pointer event record"), 1);

  Joystick lost({0, 0, 0}, {1, 1, 1});
  lost.h.scene().Destroy(lost.Object("Pad/Base"));
  lost.h.scene().Destroy(lost.Object("Gui"));
  lost.h.Step();
  lost.Press();
  lost.DragTo({10, 0, 0});
  EXPECT_EQ(lost.w.TakeCalls(), "");
  EXPECT_EQ(lost.h.logs().Count("UIJoystick on 'Pad':"), 1);
}

TEST(UIJoystickTest, TheButtonStickMovesAndCallsNoScript) {
  Joystick j({0, 0, 0}, {1, 1, 1}, "UIBtnStick");
  ASSERT_NE(dynamic_cast<UIBtnStick*>(j.stick), nullptr);
  j.Press({3, 4, 0});
  j.DragTo({13, 4, 0});
  EXPECT_NEAR(j.Object("Pad/Base").LocalPosition().x, 3, 1e-4);
  EXPECT_NEAR(j.Knob().x, 10, 1e-4);
  EXPECT_EQ(j.Knob().y, 0);
  EXPECT_EQ(j.stick->preDirection, j.stick->curDirection);
  EXPECT_EQ(j.w.Error("assert(UIBtnStick == nil and UIJoystick ~= nil)"), "");
}

// The toolkit drives the joystick: a finger on the pad, then a drag to the right.
TEST(UIJoystickTest, AFingerOnThePadFromAnInputScript) {
  scripttest::SceneWorld s;
  s.w.Build(R"([
    {"name": "Gui", "tag": "GuiCamera",
     "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 300}}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "EventSystem"}], "children": [
      {"name": "Pad", "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 1]},
       "components": [{"type": "Image"}, {"type": "UIJoystick", "fields": {
         "joystickTr": {"ref": "Canvas/Pad/Base"}, "joystickPointTr": {"ref": "Canvas/Pad/Base/Knob"},
         "parentTr": {"ref": "Canvas/Pad"}, "distance": 60}}],
       "children": [{"name": "Base", "children": [{"name": "Knob"}]}]}]}])");
  s.w.Global("j", &s.Get<UIJoystick>("Canvas/Pad"));
  s.w.Run(R"(
    j:SetOnBeginDragFuc(function() Rec('begin') end)
    j:SetOnDragFunc(function(a) Rec('drag', string.format('%.2f', a)) end)
    j:SetOnEndDragFuc(function() Rec('end') end))");
  engine::InputScript input = engine::InputScript::Parse(R"(
    2 touch 0 down 200 300
    3 touch 0 move 220 300
    4 touch 0 move 300 300
    5 touch 0 move 220 400
    6 touch 0 up 220 400
  )");
  for (uint64_t frame = 1; frame <= 7; ++frame) {
    input.Play(s.h.engine(), frame);
    s.h.Step();
  }
  // The drag begins where the toolkit recognised it (20 pixels on), so its first event
  // reports nothing; the base stays at the press point.
  EXPECT_EQ(s.w.TakeCalls(), "begin() | drag('-0.00') | drag('1.57') | end()");
  Vec3 base = s.Object("Canvas/Pad/Base").WorldPosition();
  EXPECT_FLOAT_EQ(base.x, -200);
  EXPECT_NEAR(base.y, 0, 1e-4);
}
