/*
 * Runs Util's scene and animator operations from Lua against a real scene. The fixture opens a Lua
 * host with the engine, scene and Util exports; tests create objects in C++, let a script assert
 * on what it sees, and check the effects on the scene or the text of script errors.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/WorldComponents.h"
#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "scripting/Exports.h"
#include "scripting/LuaManager.h"
#include "scripting/binding/Binding.h"
#include "tests/fixtures/ShellHarness.h"

namespace {

// Util's scene operations as scripts call them.
class UtilSceneScriptTest : public testing::Test {
 protected:
  UtilSceneScriptTest() {
    h.engine().device().screenWidth = 1080;
    h.engine().device().screenHeight = 2400;
    engine::RegisterWorldComponents(h.engine().components());
    auto& go = h.scene().CreateObject("GameManager");
    lua = &go.AddComponent<Norvane::LuaManager>();
    // The exports are set before OnOpen, as the host is opened with them.
    lua->SetExports({RegisterEngineTypes, RegisterSceneTypes, RegisterUtil});
    lua->OnOpen();
  }
  void Run(const std::string& code) { lua->lua->DoString(code); }
  // Only script errors are turned into text; another kind of exception leaves this method and
  // fails the test. A script that raises nothing yields "no error", which matches none of the
  // expected messages.
  std::string Error(const std::string& code) {
    try {
      Run(code);
    } catch (const binding::ScriptError& e) {
      return e.what();
    }
    return "no error";
  }
  engine::Camera& Camera(const char* name, const char* tag, engine::Vec3 at) {
    auto& o = h.scene().CreateObject(name);
    o.setTag(tag);
    o.transform().localPosition = at;
    return o.AddComponent<engine::Camera>();
  }

  fixtures::ShellHarness h;
  Norvane::LuaManager* lua;
};

TEST_F(UtilSceneScriptTest, CamerasPositionsAndObjects) {
  Camera("Scene", "MainCamera", {0, 0, -10});
  // An orthographic size of 1200 is half the view's height, so 2400 units cover the 2400 pixels,
  // one unit per pixel. Centred on (540, 1200), the view has its lower left corner at the world's
  // origin, and interface positions equal screen positions.
  auto& ui = Camera("Ui", "GuiCamera", {540, 1200, -100});
  ui.orthographic = true;
  ui.orthographicSize = 1200;
  auto& list = h.scene().CreateObject("List");
  h.scene().CreateObject("Row", &list).AddComponent<engine::MeshRenderer>();
  // The point (0, 0, 25) lies straight ahead of the scene camera, so it lands on the middle of the
  // screen, 1080 / 2 = 540 and 2400 / 2 = 1200, with its depth dropped to 0. ClearChild must
  // accept nil without raising, and IsHasNil is false for a plain number too.
  Run(R"(
    local p = Util.ToUIPos2(Vector3.New(0, 0, 25))
    assert(math.abs(p.x - 540) < 0.01 and math.abs(p.y - 1200) < 0.01 and p.z == 0)
    assert(Util.GetUICamera() == Util.GetUICamera() and Util.GetUICamera().orthographic)
    assert(Camera.main == Util.GetSCamera())
    local list = SceneObject.Find("List")
    local row = Util.Child(list, "Row")
    assert(row ~= nil and Util.Child(list, "Nope") == nil)
    local copy = Util.Instantiate(row, list)
    assert(copy.name == "Row" and copy ~= row)
    Util.ChangeObjSorting(list, 9)
    Util.ClearChild(nil)
    assert(Util.IsHasNil(nil) and not Util.IsHasNil(list) and not Util.IsHasNil(3))
    assert(Animator.StringToHash("Run") == 1748754976)
  )");
  ASSERT_EQ(list.childCount(), 2u);
  // The second child is the copy made by the script. It brought a renderer along, and the sorting
  // order set on List reached it there.
  ASSERT_NE(list.child(1).GetComponent<engine::MeshRenderer>(), nullptr);
  EXPECT_EQ(list.child(1).GetComponent<engine::MeshRenderer>()->sortingOrder, 9);

  struct Case {
    const char* code;
    const char* error;
  } cases[] = {
      {"Util.Peer(SceneObject.Find('List'), 'x')", "Peer: 'List' has no parent"},
      {"Util.GetUIScreenWidth()", "no active object named \"Canvas\""},
      {"Util.ToUIPos2FromCamera(nil, Vector3.New())", "ToUIPos2FromCamera: no camera"},
      {"Util.Instantiate(3, nil)", "Instantiate: expected a scene object or a template"},
      {"Util.SetQuality(99)", "quality level 99 does not exist"},
      {"Util.ScaleEffect(SceneObject.Find('List'), 2, true)", "no effect scaler is installed"},
  };
  for (const Case& c : cases)
    EXPECT_NE(Error(c.code).find(c.error), std::string::npos) << c.code << ": " << Error(c.code);
}

TEST_F(UtilSceneScriptTest, AnimatorsThroughScripts) {
  auto controller = std::make_shared<engine::AnimatorController>();
  using T = engine::AnimatorControllerParameterType;
  // The third value is the default, so speed starts at 1, the value a reset has to bring back.
  controller->parameters = {{"speed", T::Float, 1}, {"jump", T::Trigger}};
  controller->animationClips = {std::make_shared<engine::AnimationClip>("Run", 2.5f)};
  h.scene().CreateObject("Hero").AddComponent<engine::Animator>().SetController(controller);
  // Scripts reach animators through engine types this test does not export: a probe hands
  // one over.
  binding::Library(*lua->lua, "", "Probe").Static("Animator", [this] {
    // The lookup runs when the script calls the probe.
    return h.scene().Find("Hero")->GetComponent<engine::Animator>();
  });
  // The reset returns speed from 7 to its default of 1 but leaves the trigger set, which GetBool
  // can read. The trigger is set by hash and read by name, so both must reach the same parameter.
  // Searching by name and by hash must give the same clip, and an unknown name gives nil, not an
  // error.
  Run(R"(
    local a = Probe.Animator()
    a:SetFloat("speed", 7)
    a:SetTrigger(Animator.StringToHash("jump"))
    Util.ResetAnimatorPara(a)
    assert(a:GetFloat("speed") == 1 and a:GetBool("jump"))
    local clip = Util.GetAnimationClipFromAnimatorForName(a, "Run")
    assert(clip.name == "Run" and clip.length == 2.5)
    assert(Util.GetAnimationClipFromAnimatorForNameHash(a, Animator.StringToHash("Run")) == clip)
    assert(Util.GetAnimationClipFromAnimatorForName(a, "Walk") == nil)
  )");
}

}  // namespace
