/*
 * Checks that scripts read and change placement, hierarchy, screen and input just as the engine
 * reports them. Script values reach C++ through the global `got`, which the two helper functions
 * assign and read back. The placement tests share a four-object tree, exposed to Lua as root, a, b
 * and c. Changing calls get a new world per case, while refused calls share one world, so that its
 * final state shows whether any of them had an effect. The input test depends on frame order,
 * because phases and deltas follow from the frame before.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/scene/Scene.h"
#include "tests/scripting/host/SceneWorld.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using scripttest::SceneWorld;

// Root (two children, A and B) turned and scaled; A turned about z; C under A, stretched.
struct Tree {
  explicit Tree(SceneWorld& s)
      : root(s.h.scene().CreateObject("Root")),
        a(s.h.scene().CreateObject("A", &root)),
        b(s.h.scene().CreateObject("B", &root)),
        c(s.h.scene().CreateObject("C", &a)) {
    // The braces give local position, Euler angles and scale, in that order. Root scales evenly
    // and A not at all, so the turns add no skew, and C's world placement can be carried over to
    // another parent as plain position, angles and scale.
    root.transform() = {{10, 0, 0}, {0, 90, 0}, {2, 2, 2}, {}};
    a.transform() = {{1, 2, 3}, {0, 0, 90}, {1, 1, 1}, {}};
    c.transform() = {{0, 1, 0}, {}, {1, 2, 3}, {}};
    s.w.Global("root", &root);
    s.w.Global("a", &a);
    s.w.Global("b", &b);
    s.w.Global("c", &c);
  }
  // Declaration order is initialisation order: root must be bound before A and B pass &root, and a
  // before C passes &a.
  SceneObject &root, &a, &b, &c;
};

// The tolerance of 1e-4 absorbs float rounding from the turns; `what` says which expression or
// check was off.
void ExpectNear(Vec3 got, Vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// The Vector3 a script expression gives.
Vec3 ScriptVector(SceneWorld& s, const std::string& expression) {
  s.w.Run("got = " + expression);
  auto v = s.w.host->GetObject("got").AsHostOf<Vec3>();
  // The function must return a vector, so a wrong type ends the test by an exception, which
  // googletest reports as a failure.
  if (v == nullptr) throw std::runtime_error(expression + " is no Vector3");
  return *v;
}

// The text of what a script expression gives.
std::string ScriptText(SceneWorld& s, const std::string& expression) {
  // tostring runs in Lua, so numbers and booleans can share one table of expected texts, such as
  // "1080" and "true".
  s.w.Run("got = tostring(" + expression + ")");
  return s.w.host->GetObject("got").AsString();
}

TEST(EngineTypesTest, ScriptsReadThePlacementTheEngineComputes) {
  SceneWorld s;
  Tree t(s);
  const Vec3 p{1, -2, 0.5f};
  // The same point as the C++ `p`, so both sides transform equal input; its components are exact
  // in binary.
  s.w.Run("p = Vector3.New(1, -2, 0.5)");
  struct Row {
    const char* expression;
    std::function<Vec3(const SceneObject&)> engine;
  } rows[] = {
      {"c.position", [](const SceneObject& o) { return o.WorldPosition(); }},
      {"c.localPosition", [](const SceneObject& o) { return o.LocalPosition(); }},
      {"c.eulerAngles", [](const SceneObject& o) { return o.WorldEulerAngles(); }},
      {"a.localEulerAngles",
       [](const SceneObject&) {
         // Each lambda is handed C, but this expression reads A, so the expected angles are
         // written out from Tree.
         return Vec3{0, 0, 90};
       }},
      {"c.localScale",
       [](const SceneObject&) {
         // Written out as well: localScale must be the stored value, untouched by Root's factor of
         // 2, which belongs in lossyScale.
         return Vec3{1, 2, 3};
       }},
      {"c.lossyScale", [](const SceneObject& o) { return o.WorldScale(); }},
      {"c.forward", [](const SceneObject& o) { return o.forward(); }},
      {"c:TransformPoint(p)", [p](const SceneObject& o) { return o.TransformPoint(p); }},
      {"c:InverseTransformPoint(p)",
       [p](const SceneObject& o) { return o.InverseTransformPoint(p); }},
      {"c:TransformDirection(p)", [p](const SceneObject& o) { return o.TransformDirection(p); }},
      {"c:InverseTransformDirection(p)",
       [p](const SceneObject& o) { return o.InverseTransformDirection(p); }},
  };
  for (const Row& row : rows)
    ExpectNear(ScriptVector(s, row.expression), row.engine(t.c), row.expression);
  // Children count from 0.
  s.w.Run(R"(
    assert(c.parent == a and a.parent == root and root.parent == nil)
    assert(root.childCount == 2 and root:GetChild(0) == a and root:GetChild(1) == b)
    assert(b:GetSiblingIndex() == 1 and c.childCount == 0 and c.layer == 0)
  )");
}

TEST(EngineTypesTest, ScriptsMoveTurnAndReparentObjects) {
  struct Case {
    const char* name;
    const char* code;
    std::function<void(const Tree&)> check;
  } cases[] = {
      {"position moves it in the world", "c.position = Vector3.New(5, 6, 7)",
       [](const Tree& t) {
         ExpectNear(t.c.WorldPosition(), {5, 6, 7}, "world");
         // A world position has to be stored relative to the parent. A has not moved, so its
         // inverse transform of the point gives the local value C must now hold.
         ExpectNear(t.c.transform().localPosition, t.a.InverseTransformPoint({5, 6, 7}), "local");
       }},
      {"local values are the object's own",
       "c.localPosition = Vector3.New(1, 2, 3) c.localEulerAngles = Vector3.New(0, 45, 0) "
       "c.localScale = Vector3.New(4, 5, 6)",
       [](const Tree& t) {
         // Exact comparison works here because local values are stored as given, with no
         // trigonometry in between.
         EXPECT_EQ(t.c.transform().localPosition, (Vec3{1, 2, 3}));
         EXPECT_EQ(t.c.transform().localEulerAngles, (Vec3{0, 45, 0}));
         EXPECT_EQ(t.c.transform().localScale, (Vec3{4, 5, 6}));
       }},
      {"eulerAngles turns it in the world", "c.eulerAngles = Vector3.New(0, 180, 0)",
       [](const Tree& t) {
         // Half a turn about y sends forward from +z to -z and leaves up alone. Root's and A's own
         // turns must be cancelled out for this to hold in the world.
         ExpectNear(t.c.forward(), {0, 0, -1}, "forward");
         ExpectNear(t.c.TransformDirection({0, 1, 0}), {0, 1, 0}, "up");
       }},
      {"SetParent keeps the world placement", "c:SetParent(b)",
       [](const Tree& t) {
         // ASSERT leaves just this lambda, which is why it must return void; the loop goes on with
         // the next case.
         ASSERT_EQ(t.c.parent(), &t.b);
         EXPECT_EQ(t.a.childCount(), 0u);
         // Where it was under A: A's placement applied to C's old local one.
         ExpectNear(t.c.WorldPosition(), t.a.TransformPoint({0, 1, 0}), "world");
       }},
      {"SetParent without keeping keeps the local values", "c:SetParent(b, false)",
       [](const Tree& t) {
         ASSERT_EQ(t.c.parent(), &t.b);
         // With `false` the local values stay the same and are now read relative to B.
         EXPECT_EQ(t.c.transform().localPosition, (Vec3{0, 1, 0}));
         EXPECT_EQ(t.c.transform().localScale, (Vec3{1, 2, 3}));
       }},
      {"SetParent(nil) makes it a top object", "c:SetParent(nil)",
       [](const Tree& t) {
         EXPECT_EQ(t.c.parent(), nullptr);
         // Without a parent, local and world position are the same, so the local one must equal
         // the old world position.
         ExpectNear(t.c.transform().localPosition, t.a.TransformPoint({0, 1, 0}), "world");
       }},
      {"sibling order", "b:SetAsFirstSibling() c:SetParent(root) c:SetSiblingIndex(1)",
       [](const Tree& t) {
         // Starting from A, B: moving B first gives B, A; C joins Root and goes to index 1, which
         // gives B, C, A.
         EXPECT_EQ(&t.root.child(0), &t.b);
         EXPECT_EQ(&t.root.child(1), &t.c);
         EXPECT_EQ(&t.root.child(2), &t.a);
       }},
      {"an index past the end is the last place", "b:SetAsFirstSibling() b:SetSiblingIndex(9)",
       [](const Tree& t) { EXPECT_EQ(t.b.GetSiblingIndex(), 1); }},
      {"layer", "c.layer = 31", [](const Tree& t) { EXPECT_EQ(t.c.layer(), 31); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneWorld s;
    // Must come before the code runs, since it sets the globals root, a, b and c.
    Tree t(s);
    s.w.Run(c.code);
    c.check(t);
  }
}

TEST(EngineTypesTest, BadPlacementAndHierarchyCallsAreRefusedAndChangeNothing) {
  struct Case {
    const char* code;
    // Matched as a substring, so some rows give just the start of the message. In the code, 1/0 is
    // infinity and 0/0 is NaN, while 1e39 is finite as a double but above the largest float, about
    // 3.4e38.
    const char* error;
  } cases[] = {
      {"c:GetChild(0)", "SceneObject.GetChild: index 0 out of range (none)"},
      {"root:GetChild(2)", "SceneObject.GetChild: index 2 out of range (0 to 1)"},
      {"root:GetChild(-1)", "SceneObject.GetChild: index -1 out of range (0 to 1)"},
      {"root:SetParent(root)", "SceneObject.SetParent: 'Root' cannot be its own parent"},
      {"a:SetParent(c, false)",
       "SceneObject.SetParent: 'Root/A/C' is below 'Root/A' and cannot become its parent"},
      {"c.position = Vector3.New(1/0, 0, 0)",
       "SceneObject.position: x must be a finite number within a float's range, got inf"},
      {"c.localPosition = Vector3.New(0, 0, 1e39)", "SceneObject.localPosition: z must be"},
      {"c.localScale = Vector3.New(1, 0/0, 1)", "SceneObject.localScale: y must be"},
      {"c.eulerAngles = Vector3.New(-1/0, 0, 0)", "SceneObject.eulerAngles: x must be"},
      {"c.localEulerAngles = Vector3.New(0, 0, 0/0)", "SceneObject.localEulerAngles: z must be"},
      {"c.layer = 32", "SceneObject.layer must be 0 to 31, got 32"},
      {"c.lossyScale = Vector3.New()", "SceneObject.lossyScale is read-only"},
      {"c.parent = b", "SceneObject.parent is read-only"},
      {"c:SetSiblingIndex(0/0)", "number out of range for an integer argument"},
  };
  SceneWorld s;
  Tree t(s);
  // Taken before the refused calls. The same inputs give the same floats, so the check at the end
  // can be exact.
  const Vec3 world = t.c.WorldPosition();
  for (const Case& c : cases) {
    std::string error = s.w.Error(c.code);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
  }
  EXPECT_EQ(t.root.parent(), nullptr);
  EXPECT_EQ(t.a.parent(), &t.root);
  // `a:SetParent(c, false)` would have closed a loop, with A below its own child.
  EXPECT_EQ(t.c.parent(), &t.a);
  EXPECT_EQ(t.root.childCount(), 2u);
  EXPECT_EQ(t.c.WorldPosition(), world);
  EXPECT_EQ(t.c.transform().localScale, (Vec3{1, 2, 3}));
  EXPECT_EQ(t.c.layer(), 0);
}

TEST(EngineTypesTest, ScriptsReadTheScreenAndTheInputOfTheFrame) {
  SceneWorld s;
  engine::Device& device = s.h.engine().device();
  // Set straight on the device, which the Screen values read; the script cannot write them, as the
  // errors at the end show.
  device.screenWidth = 1080;
  device.screenHeight = 2400;
  device.safeArea = {0, 132, 1080, 2136};
  device.orientation = engine::ScreenOrientation::LandscapeLeft;
  engine::Input& input = s.h.engine().input();
  using engine::TouchAction;
  struct Frame {
    std::function<void()> inject;
    std::vector<std::pair<const char*, const char*>> reads;  // expression, its text
  } frames[] = {
      {[&] {
         // GetTouch takes a position in the touch list, not a finger's number: index 0 is finger 3
         // and index 1 is finger 5. The mouse position follows the first touch.
         input.InjectTouch(3, TouchAction::Down, {100, 200});
         input.InjectTouch(5, TouchAction::Down, {300, 400});
         input.InjectKey(' ', true);
       },
       {{"Screen.width", "1080"},
        {"Screen.height", "2400"},
        {"Screen.safeArea.y", "132"},
        {"Screen.safeArea.height", "2136"},
        {"Screen.orientation", "3"},
        {"Input.touchCount", "2"},
        {"Input.GetTouch(0).fingerId", "3"},
        {"Input.GetTouch(1).position.y", "400"},
        {"Input.GetTouch(1).phase", "0"},
        {"Input.mousePosition.x", "100"},
        {"Input.GetKeyDown(KeyCode.Space)", "true"},
        {"Input.GetKey(KeyCode.Space)", "true"},
        {"Input.GetKeyUp(KeyCode.Space)", "false"}}},
      {[&] {
         // Finger 3 goes from (100, 200) to (110, 190), hence a delta of (10, -10). The lifted
         // finger 5 is still listed in this frame with phase 3 and is gone in the next, where
         // finger 3, without new input, reads phase 2.
         input.InjectTouch(3, TouchAction::Move, {110, 190});
         input.InjectTouch(5, TouchAction::Up, {300, 400});
         input.InjectKey(' ', false);
       },
       {{"Input.GetTouch(0).phase", "1"},
        {"Input.GetTouch(0).deltaPosition.x", "10"},
        {"Input.GetTouch(0).deltaPosition.y", "-10"},
        {"Input.GetTouch(1).phase", "3"},
        {"Input.GetKey(KeyCode.Space)", "false"},
        {"Input.GetKeyUp(KeyCode.Space)", "true"}}},
      {[] {}, {{"Input.touchCount", "1"}, {"Input.GetTouch(0).phase", "2"}}},
  };
  int frame = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(++frame);
    // Injected before the step, so that the frame takes it in and the reads afterwards see it.
    f.inject();
    s.h.Step();
    for (auto [expression, text] : f.reads)
      EXPECT_EQ(ScriptText(s, expression), text) << expression;
  }
  // Letters carry the code of the lower-case character, so KeyCode.A is 97; the arrows lie above
  // the character range.
  struct Key {
    const char* name;
    int code;
  } keys[] = {{"A", 'a'},       {"Z", 'z'},         {"Alpha0", '0'},     {"Alpha9", '9'},
              {"Return", 13},   {"Escape", 27},     {"Backspace", 8},    {"Tab", 9},
              {"UpArrow", 273}, {"LeftArrow", 276}, {"RightArrow", 275}, {"None", 0}};
  for (const Key& k : keys)
    EXPECT_EQ(ScriptText(s, std::string("KeyCode.") + k.name), std::to_string(k.code)) << k.name;

  // Finger 3 is still down after the last frame, so exactly one touch exists and the valid range
  // is 0 to 0.
  const std::pair<const char*, const char*> errors[] = {
      {"Input.GetTouch(1)", "Input.GetTouch: index 1 out of range (0 to 0)"},
      {"Input.GetTouch(-1)", "Input.GetTouch: index -1 out of range (0 to 0)"},
      {"Input.GetKey('a')", "invalid arguments"},
      {"Screen.width = 5", "Screen.width is read-only"},
      {"KeyCode.A = 5", "KeyCode.A is read-only"},
  };
  for (auto [code, message] : errors) {
    std::string error = s.w.Error(code);
    EXPECT_NE(error.find(message), std::string::npos) << code << ": " << error;
  }
  // The refused write to Screen.width must not have reached the device.
  EXPECT_EQ(device.screenWidth, 1080);
}

}  // namespace
