/*
 * Checks what a cloned object tree takes from its original and what it goes on sharing with the
 * rest of the scene. The tests register component types, build a tree by hand or from JSON, clone
 * it under another parent, and compare the two. Registration comes first, because the registered
 * fields decide what is copied. References to something inside the cloned tree must lead to the
 * copy's counterpart, and references to anything outside must stay as they are.
 */
#include "engine/scene/ObjectCloner.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/WorldComponents.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using engine::SceneObject;

// Points at an object and a camera; records when its creation hook sees them.
struct Pointer : engine::Component {
  engine::Ref<SceneObject> target;
  engine::Ref<engine::Camera> camera;
  int count = 0;
  std::vector<std::string>* seen = nullptr;
  void Awake() override {
    // A target that is set must have a parent, since the parent's name is read without a check.
    if (seen) seen->push_back(target ? target->name() + "@" + target->parent()->name() : "none");
  }
};

// Left out of the registry on purpose: the cloner has to skip it and log that it did.
struct Unregistered : engine::Component {};

TEST(ObjectClonerTest, ACopyPointsIntoItselfAndKeepsOutsideReferences) {
  fixtures::FrameHarness h;
  auto& registry = h.engine().components();
  engine::RegisterWorldComponents(registry);
  engine::ui::RegisterUiComponents(registry);
  // Only the three members named here take part in cloning.
  registry.Register<Pointer>("Pointer")
      .Field("target", &Pointer::target)
      .Field("camera", &Pointer::camera)
      .Field("count", &Pointer::count);

  auto& outside = h.scene().CreateObject("Outside");
  auto& camera = outside.AddComponent<engine::Camera>();
  auto& item = h.scene().CreateObject("Item");
  item.setTag("Row");
  item.setLayer(5);
  item.transform().localPosition = {1, 2, 3};
  auto& label = h.scene().CreateObject("Label", &item);
  // An inactive child shows that the active flag is copied and that components on inactive objects
  // are copied as well.
  label.SetActive(false);
  auto& lens = label.AddComponent<engine::Camera>();
  lens.orthographicSize = 9;
  lens.renderType = engine::CameraRenderType::Overlay;
  label.AddComponent<engine::ui::Toggle>().SetIsOnWithoutNotify(true);
  // The item is active, so Awake has already run when AddComponent returns, with seen still null.
  // The original therefore records nothing.
  auto& pointer = item.AddComponent<Pointer>();
  pointer.target = engine::Ref<SceneObject>(label);
  pointer.camera = engine::Ref<engine::Camera>(camera);
  pointer.count = 4;
  item.AddComponent<Unregistered>();
  std::vector<std::string> seen;
  pointer.seen = &seen;  // not a field: the copy's stays null

  auto& list = h.scene().CreateObject("List");
  // The last argument is the parent of the copy, which need not be the original's parent.
  SceneObject& copy = engine::ObjectCloner::Clone(h.engine(), item, &list);
  EXPECT_EQ(copy.parent(), &list);
  EXPECT_EQ(copy.tag(), "Row");
  EXPECT_EQ(copy.layer(), 5);
  EXPECT_EQ(copy.transform().localPosition, (engine::Vec3{1, 2, 3}));
  SceneObject* copiedLabel = copy.FindChild("Label");
  ASSERT_NE(copiedLabel, nullptr);
  EXPECT_FALSE(copiedLabel->activeSelf());
  auto* copiedPointer = copy.GetComponent<Pointer>();
  ASSERT_NE(copiedPointer, nullptr);
  EXPECT_EQ(copiedPointer->target.get(), copiedLabel);  // inside: the copy's
  EXPECT_EQ(copiedPointer->camera.get(), &camera);      // outside: the same
  EXPECT_EQ(copiedPointer->count, 4);
  EXPECT_EQ(copy.GetComponent<Unregistered>(), nullptr);
  EXPECT_EQ(h.logs().Count("leaves out components of unregistered types"), 1);
  auto* copiedLens = copiedLabel->GetComponent<engine::Camera>();
  EXPECT_EQ(copiedLens->orthographicSize, 9);
  EXPECT_EQ(copiedLens->renderType, engine::CameraRenderType::Overlay);
  EXPECT_TRUE(copiedLabel->GetComponent<engine::ui::Toggle>()->isOn());

  // Copying an object under its own child copies the tree as it was.
  SceneObject& nested = engine::ObjectCloner::Clone(h.engine(), item, &label);
  EXPECT_EQ(nested.parent(), &label);
  // The copy was placed below the Label that was being copied. Had the cloner read the children
  // while it was adding to them, this Label would hold a copy of its own.
  EXPECT_EQ(nested.FindChild("Label")->childCount(), 0u);
  EXPECT_EQ(seen, std::vector<std::string>{});  // only the original records
}

TEST(ObjectClonerTest, TheWholeCopyIsThereWhenItsFirstHookRuns) {
  fixtures::FrameHarness h;
  std::vector<std::string> seen;
  // The Copy step hands seen to the new component before its Awake, which is what lets the copy
  // record although seen is not a registered field.
  h.engine()
      .components()
      .Register<Pointer>("Pointer")
      .Field("target", &Pointer::target)
      .Copy([&seen](const Pointer&, Pointer& to, const engine::CloneMap&) { to.seen = &seen; });
  auto& item = h.scene().CreateObject("Item");
  auto& pointer = item.AddComponent<Pointer>();
  // Builds Mid under the item and Deep under Mid. The target lies two levels down, so a copy woken
  // before its descendants exist could not see it.
  h.scene().CreateObject("Deep", &h.scene().CreateObject("Mid", &item));
  pointer.target = engine::Ref<SceneObject>(*item.FindChild("Mid/Deep"));
  auto& list = h.scene().CreateObject("List");
  SceneObject& copy = engine::ObjectCloner::Clone(h.engine(), item, &list);
  // A single line, from the copy: its Awake already finds the target set and attached to its
  // parent.
  EXPECT_EQ(seen, std::vector<std::string>{"Deep@Mid"});
  EXPECT_EQ(copy.GetComponent<Pointer>()->target.get(), copy.FindChild("Mid/Deep"));
}

}  // namespace

namespace {
// Takes a button's persistent calls and names an object or component of any kind.
struct Listener : engine::Component {
  // The base type Object lets one reference hold either a scene object or a component; the test
  // puts a Button in it.
  engine::Ref<engine::Object> any;
  std::vector<std::string>* heard = nullptr;
};
}  // namespace

TEST(ObjectClonerTest, PersistentCallsAndObjectReferencesFollowTheCopy) {
  fixtures::FrameHarness h;
  auto& registry = h.engine().components();
  engine::ui::RegisterUiComponents(registry);
  std::vector<std::string> heard;
  registry.Register<Listener>("Listener")
      .Field("any", &Listener::any)
      .Method("Hear", [&heard](Listener& l, engine::Object* argument) {
        // The cast gives null for a null argument and also for one that is a component, so both
        // would be heard as "null".
        auto* object = dynamic_cast<SceneObject*>(argument);
        heard.push_back(l.gameObject().Path() + ":" + (object ? object->Path() : "null"));
      });
  // Ear refers to the Button on Ok, which comes later in the text. The button has one call that
  // stays inside Row and one whose target and argument both lie outside it.
  auto tops = engine::SceneLoader::Instantiate(h.engine(), nlohmann::json::parse(R"([
    {"name": "Outside", "components": [{"type": "Listener"}]},
    {"name": "List", "children": [{"name": "Row", "children": [
      {"name": "Ear", "components": [{"type": "Listener", "fields": {
        "any": {"ref": "List/Row/Ok", "component": "Button"}}}]},
      {"name": "Ok", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": {"ref": "List/Row/Ear", "component": "Listener"}, "method": "Hear",
         "argument": {"ref": "List/Row/Ok"}},
        {"target": {"ref": "Outside", "component": "Listener"}, "method": "Hear",
         "argument": {"ref": "Outside"}}]}}]}]}]},
    {"name": "Copies"}])"));
  // Cloning starts at Row, so List is not part of the copy, although the references in the JSON
  // spell out paths from List.
  SceneObject& row = *tops[1]->FindChild("Row");
  SceneObject& copy = engine::ObjectCloner::Clone(h.engine(), row, tops[2]);
  auto* button = copy.FindChild("Ok")->GetComponent<engine::ui::Button>();
  // The component reference now names the Button of the copied Ok, not the original's.
  EXPECT_EQ(copy.FindChild("Ear")->GetComponent<Listener>()->any.get(), button);
  ASSERT_EQ(button->persistentCalls().size(), 2u);
  button->Click();
  // The full paths tell copy from original: the first call reaches the Ear and the Ok under
  // Copies/Row, not those under List/Row, and the second still reaches Outside with itself as
  // argument.
  EXPECT_EQ(heard, (std::vector<std::string>{"Copies/Row/Ear:Copies/Row/Ok", "Outside:Outside"}));
}
