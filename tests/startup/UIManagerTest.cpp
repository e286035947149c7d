/*
 * Opens panels through the OpenPanel broadcast or UIManager's ShowBox functions and checks the
 * controller, the panel object under "UIRoot" and the bundle references after each step. A path
 * selects a controller in allCtrls, the fake assets supply a JSON template, the panel built from
 * it becomes the controller's view, and onLoaded runs last; closing undoes this and gives the
 * reference back. Messenger, Util and GameManager hold process-wide state, so the fixture resets
 * them around the tests. Destroyed objects leave the scene at the next step, whereas controller
 * state and reference counts change at once.
 */
#include "startup/UIManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/UIEvent.h"
#include "core/Util.h"
#include "engine/bundle/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HeadlessScreen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "startup/GameManager.h"
#include "startup/MessageBoxCsCtrl.h"
#include "startup/PanelComponents.h"
#include "startup/ReleaseOrUpdateCtrl.h"
#include "startup/StartupTexts.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

// The last part of a requested path names everything else: "ReleaseOrUpdate" gives the controller
// key "ReleaseOrUpdateCtrl", and with "Panel" added both the bundle path and the asset name
// "ReleaseOrUpdatePanel".
constexpr const char* kProgressPath = "Common/UI/ReleaseOrUpdate/ReleaseOrUpdate";
constexpr const char* kProgressBundle = "Common/UI/ReleaseOrUpdate/ReleaseOrUpdatePanel";
constexpr const char* kBoxBundle = "Common/UI/MessageBoxCsPanel/MessageBoxCsPanel";

nlohmann::json SampleTemplate(const std::string& file) {
  auto path = std::filesystem::path(SAMPLE_DIR) / "panels" / file;
  std::ifstream in(path);
  // A missing file is reported with its path here; the parse of the unreadable stream then throws,
  // which ends the test.
  EXPECT_TRUE(in) << path;
  return nlohmann::json::parse(in);
}

// Bundles as JSON trees in memory; counts the references the panels hold.
class FakePanelAssets : public PanelAssets {
 public:
  // Bundle path, then asset name, then the template's tree. Tests edit this map to make a load
  // fail.
  std::map<std::string, std::map<std::string, nlohmann::json>> bundles;
  // References taken and not yet released, by bundle; a closed panel must bring its count back to
  // 0.
  std::map<std::string, int> refs;
  // Counts requests, including those that find nothing, so an unchanged value proves that no
  // second load was tried.
  int loads = 0;
  std::vector<std::function<void()>> pending;

  std::shared_ptr<engine::Template> LoadTemplate(const std::string& bundle,
                                                 const std::string& asset) override {
    ++loads;
    // The reference is taken before the lookup, so a load that returns null still has to be paid
    // back with Release.
    ++refs[bundle];
    return Find(bundle, asset);
  }
  void LoadTemplateAsync(const std::string& bundle, const std::string& asset,
                         TemplateDone done) override {
    ++loads;
    if (!bundles.contains(bundle)) return;  // dropped, as the bundle manager does
    // An asynchronous load takes its reference at completion, so one still in flight holds none.
    // The captures are copies because the caller's arguments are gone by then.
    pending.push_back([this, bundle, asset, done] {
      ++refs[bundle];
      done(Find(bundle, asset));
    });
  }
  void Release(const std::string& bundle) override {
    EXPECT_GT(refs[bundle], 0) << "released more than taken: " << bundle;
    --refs[bundle];
  }
  // The "later frame" of the asynchronous loads.
  void CompletePending() {
    // Moved out first, so a completion that starts another load adds to the emptied list without
    // disturbing this loop; that load waits for the next call.
    auto run = std::move(pending);
    pending.clear();
    for (auto& f : run) f();
  }

 private:
  std::shared_ptr<engine::Template> Find(const std::string& bundle, const std::string& asset) {
    auto b = bundles.find(bundle);
    if (b == bundles.end()) return nullptr;
    auto a = b->second.find(asset);
    return a == b->second.end() ? nullptr : std::make_shared<engine::Template>(asset, a->second);
  }
};

class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Listeners or settings left by an earlier test would otherwise show up in the HasListeners
    // and log checks.
    Messenger::ResetForTests();
    Util::ResetForTests();
    Norvane::GameManager::ResetForTests();
    Norvane::GameManager::allLanguages = StartupTexts::ForLanguage(10);
    Util::AttachEngine(&h.engine());
    // The templates are trees of named components, so both sets of types are registered before a
    // panel is built from one.
    engine::ui::RegisterUiComponents(h.engine().components());
    RegisterPanelComponents(h.engine().components());
    assets->bundles[kProgressBundle]["ReleaseOrUpdatePanel"] =
        SampleTemplate("ReleaseOrUpdatePanel.json");
    assets->bundles[kBoxBundle]["MessageBoxCsPanel"] = SampleTemplate("MessageBoxCsPanel.json");

    engine::SceneObject& canvas = h.scene().CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    Stretch(canvas);
    root = &h.scene().CreateObject("UIRoot", &canvas);
    Stretch(*root);
    // A child that exists before any panel, so the tests can tell whether a new panel is placed
    // after its siblings.
    h.scene().CreateObject("Earlier", root);
    ui = &h.scene().CreateObject("Managers").AddComponent<UIManager>();
    ui->SetPanelAssets(assets);
  }
  void TearDown() override {
    // The engine goes down first, while the objects being destroyed can still reach the Messenger
    // and Util; after that Util must not keep a pointer to an engine that is about to die with the
    // fixture.
    h.engine().Shutdown();
    Util::AttachEngine(nullptr);
    Messenger::ResetForTests();
    Norvane::GameManager::ResetForTests();
  }

  static void Stretch(engine::SceneObject& o) {
    auto& r = engine::ui::RectTransform::EnsureRect(o);
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
  }
  static void Open(const std::string& path, std::shared_ptr<PanelData> request = nullptr) {
    // The argument types are spelled out so that a null request is still sent as a shared_ptr of
    // PanelData, the type the broadcast is made with elsewhere.
    Messenger::Broadcast<std::string, std::shared_ptr<PanelData>>(UIEvent::OpenPanel, path,
                                                                  request);
  }
  // Panels under the root, the pre-existing child left out.
  std::vector<engine::SceneObject*> Panels() const {
    std::vector<engine::SceneObject*> out;
    // A closed panel stays a child of the root until the next step, so objects being destroyed are
    // skipped and the list is right immediately after Close.
    for (size_t i = 0; i < root->childCount(); ++i)
      if (root->child(i).name() != "Earlier" && !root->child(i).isBeingDestroyed())
        out.push_back(&root->child(i));
    return out;
  }
  template <class C>
  C& Ctrl(const std::string& key) {
    // A key with no controller, or a controller of another class, throws and fails the test, so a
    // successful call also proves that the controller is cached.
    return dynamic_cast<C&>(*ui->allCtrls.at(key));
  }

  fixtures::FrameHarness h;
  std::shared_ptr<FakePanelAssets> assets = std::make_shared<FakePanelAssets>();
  engine::SceneObject* root = nullptr;
  // Owned by the scene, like root; it must not be used once its object has been destroyed.
  UIManager* ui = nullptr;
};

TEST_F(PanelFixture, SynchronousOpenShowsOneStretchedPanelThenRunsOnLoaded) {
  auto request = std::make_shared<PanelData>();
  request->panelPath = "given by the requester";
  request->onLoadedPara = "para";
  std::vector<std::string> seen;
  request->onLoaded = [&](const engine::Variant& para) {
    auto& ctrl = Ctrl<ReleaseOrUpdateCtrl>("ReleaseOrUpdateCtrl");
    EXPECT_TRUE(ctrl.isOpened);
    EXPECT_TRUE(ctrl.view);  // Open has run: the view is taken and its events registered
    seen.push_back(para.AsString());
  };
  Open(kProgressPath, request);

  // Complete inside the broadcast.
  ASSERT_EQ(Panels().size(), 1u);
  engine::SceneObject& panel = *Panels()[0];
  // The new panel comes last, after "Earlier", which puts it on top of its siblings.
  EXPECT_EQ(&root->child(root->childCount() - 1), &panel);
  EXPECT_EQ(request->panel.get(), &panel);
  // The requester's own text in panelPath is overwritten with the bundle path.
  EXPECT_EQ(request->panelPath, kProgressBundle);
  EXPECT_EQ(seen, std::vector<std::string>{"para"});
  const auto& r = *panel.transform().rect;
  EXPECT_EQ(r.anchorMin, (engine::Vec2{0, 0}));
  EXPECT_EQ(r.anchorMax, (engine::Vec2{1, 1}));
  EXPECT_EQ(r.offsetMin, (engine::Vec2{0, 0}));
  EXPECT_EQ(r.offsetMax, (engine::Vec2{0, 0}));
  EXPECT_EQ(panel.transform().localScale, (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(engine::ui::RectTransform::ScreenRect(panel, h.engine().device()),
            engine::ui::RectTransform::ScreenRect(*root, h.engine().device()));
  EXPECT_TRUE(Messenger::HasListeners(GameEvent2::BeginExtractFile));  // the view set itself up

  // Again, without a request and then with one: still one panel, only onLoaded runs.
  Open(kProgressPath);
  Open(kProgressPath, request);
  h.Step();
  EXPECT_EQ(Panels().size(), 1u);
  EXPECT_EQ(assets->loads, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"para", "para"}));
}

TEST_F(PanelFixture, CloseDestroysThePanelAndReleasesItsBundle) {
  Open(kProgressPath);
  auto& ctrl = Ctrl<ReleaseOrUpdateCtrl>("ReleaseOrUpdateCtrl");
  EXPECT_EQ(assets->refs[kProgressBundle], 1);

  // The panel closes itself on this message; the test does not call Close here.
  Messenger::Broadcast<>(GameEvent2::OnBeforeInitRes);
  EXPECT_FALSE(ctrl.isOpened);
  EXPECT_FALSE(ctrl.view);
  EXPECT_EQ(assets->refs[kProgressBundle], 0);
  EXPECT_EQ(h.logs().Count("~Common/UI/ReleaseOrUpdate/ReleaseOrUpdatePanel was destroy!"), 1);
  // The object and its bus listeners are checked after this step, because destruction is carried
  // out by the frame and not by Close.
  h.Step();
  EXPECT_TRUE(Panels().empty());
  EXPECT_FALSE(Messenger::HasListeners(GameEvent2::DownloadFileProgress));
  EXPECT_FALSE(Messenger::HasListeners(GameEvent2::OnBeforeInitRes));

  // Closing again gives nothing back twice.
  ctrl.Close();
  EXPECT_EQ(assets->refs[kProgressBundle], 0);
  EXPECT_EQ(h.logs().Count("was destroy!"), 1);

  // A new request shows a fresh instance on the same controller; the gate silences the line.
  Util::isLogOpen = false;
  Open(kProgressPath);
  EXPECT_EQ(Panels().size(), 1u);
  EXPECT_EQ(&Ctrl<ReleaseOrUpdateCtrl>("ReleaseOrUpdateCtrl"), &ctrl);
  ctrl.Close();
  EXPECT_EQ(h.logs().Count("was destroy!"), 1);
  EXPECT_EQ(assets->refs[kProgressBundle], 0);

  // A panel destroyed from outside: the next request gives its bundle back and shows a new one.
  Open(kProgressPath);
  // The controller is not told, so it still counts as open and holds its reference. The next
  // request releases that one and takes another, 1 - 1 + 1, hence the count of 1 below.
  h.scene().Destroy(*Panels().at(0));
  h.Step();
  Open(kProgressPath);
  EXPECT_TRUE(ctrl.isOpened);
  EXPECT_EQ(Panels().size(), 1u);
  EXPECT_EQ(assets->refs[kProgressBundle], 1);
}

// The controller is looked up before anything is loaded, so an unknown name costs no load and no
// reference. The name is what follows the last "/", with "Ctrl" added.
TEST_F(PanelFixture, UnknownControllerIsLoggedAndNotCached) {
  Open("Common/UI/Nothing/Shop");
  Open("Bag");  // no "/": the whole path is the name
  EXPECT_EQ(h.logs().Count("dialog name not found:ShopCtrl"), 1);
  EXPECT_EQ(h.logs().Count("dialog name not found:BagCtrl"), 1);
  EXPECT_TRUE(ui->allCtrls.empty());
  EXPECT_EQ(assets->loads, 0);
}

TEST_F(PanelFixture, PanelThatCannotBeShownLeavesTheControllerClosedForARetry) {
  struct Case {
    const char* name;
    std::function<void(FakePanelAssets&)> breakIt;
  };
  const Case cases[] = {
      {"bundle missing", [](FakePanelAssets& a) { a.bundles.erase(kProgressBundle); }},
      {"asset missing", [](FakePanelAssets& a) { a.bundles[kProgressBundle].clear(); }},
      {"no view",
       [](FakePanelAssets& a) {
         // A tree that builds, but without a view component for the controller to take.
         a.bundles[kProgressBundle]["ReleaseOrUpdatePanel"] = {{"name", "ReleaseOrUpdatePanel"}};
       }},
      {"view of another panel",
       [](FakePanelAssets& a) {
         // This tree builds and has a view, but of a type that the progress controller cannot use.
         a.bundles[kProgressBundle]["ReleaseOrUpdatePanel"] =
             SampleTemplate("MessageBoxCsPanel.json");
       }},
      {"tree does not build",
       [](FakePanelAssets& a) {
         // A number where the name should be a text makes building the tree itself fail.
         a.bundles[kProgressBundle]["ReleaseOrUpdatePanel"] = {{"name", 7}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A full copy, because a case may erase the bundle; putting it back lets the second Open below
    // succeed.
    auto saved = assets->bundles;
    c.breakIt(*assets);
    h.logs().Clear();
    Open(kProgressPath);
    h.Step();
    // Unlike an unknown name, a failed panel keeps its controller in the cache, closed, ready for
    // the retry.
    auto& ctrl = Ctrl<ReleaseOrUpdateCtrl>("ReleaseOrUpdateCtrl");
    EXPECT_FALSE(ctrl.isOpened);
    EXPECT_TRUE(Panels().empty());
    EXPECT_EQ(assets->refs[kProgressBundle], 0);
    EXPECT_EQ(h.logs().Count("cannot open the panel " + std::string(kProgressBundle)), 1);
    // A view that was built and then rejected must not stay registered on the bus.
    EXPECT_FALSE(Messenger::HasListeners(GameEvent2::BeginExtractFile));

    assets->bundles = saved;
    Open(kProgressPath);
    EXPECT_TRUE(ctrl.isOpened);
    EXPECT_EQ(Panels().size(), 1u);
    // Closing and stepping gives the next case an empty root and a reference count of 0.
    ctrl.Close();
    h.Step();
  }
}

TEST_F(PanelFixture, AsynchronousOpenCompletesLaterAndIsNotLoadedTwice) {
  auto request = std::make_shared<PanelData>();
  request->isAsync = true;
  int loaded = 0;
  request->onLoaded = [&](const engine::Variant&) { ++loaded; };
  Open(kProgressPath, request);
  // The second request is dropped with a log line, not queued: there is one load, and onLoaded
  // runs once although it was asked for twice.
  Open(kProgressPath, request);  // still pending
  EXPECT_TRUE(Panels().empty());
  EXPECT_EQ(assets->loads, 1);
  EXPECT_EQ(h.logs().Count("is still loading"), 1);

  assets->CompletePending();
  EXPECT_EQ(Panels().size(), 1u);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(Ctrl<ReleaseOrUpdateCtrl>("ReleaseOrUpdateCtrl").isOpened);
  Ctrl<ReleaseOrUpdateCtrl>("ReleaseOrUpdateCtrl").Close();
  EXPECT_EQ(assets->refs[kProgressBundle], 0);

  // Asset missing in an open bundle: the completion gives the reference back, a retry loads.
  assets->bundles[kProgressBundle].clear();
  Open(kProgressPath, request);
  assets->CompletePending();
  EXPECT_FALSE(Ctrl<ReleaseOrUpdateCtrl>("ReleaseOrUpdateCtrl").isOpened);
  EXPECT_EQ(assets->refs[kProgressBundle], 0);
  EXPECT_EQ(loaded, 1);

  // A completion after the manager is gone gives its reference back.
  assets->bundles[kProgressBundle]["ReleaseOrUpdatePanel"] =
      SampleTemplate("ReleaseOrUpdatePanel.json");
  Open(kProgressPath, request);
  // The manager goes while the load is in flight. Its completion still takes a reference
  // afterwards, so someone has to release it although no panel can be shown.
  h.scene().Destroy(ui->gameObject());
  h.Step();
  assets->CompletePending();
  EXPECT_EQ(assets->refs[kProgressBundle], 0);
}

// The message box, opened through UIManager's ShowBox.
class MessageBoxTest : public PanelFixture {
 protected:
  MessageBoxCsCtrl& Box() { return Ctrl<MessageBoxCsCtrl>("MessageBoxCsCtrl"); }
  // Valid while the box is open; closing clears the controller's view, so call this anew for each
  // box.
  MessageBoxCsPanel& View() { return *Box().view; }
};

TEST_F(MessageBoxTest, OkOnlyAgainstOkCancelLayout) {
  std::vector<std::string> calls;
  auto ok = [&](const engine::Variant&) { calls.push_back("ok"); };
  auto cancel = [&](const engine::Variant&) { calls.push_back("cancel"); };

  UIManager::ShowBox(false, ok, cancel, "question", nullptr, false, nullptr);
  ASSERT_TRUE(Box().isOpened);
  const engine::Device& device = h.engine().device();
  float okX = engine::ui::RectTransform::LocalPosition(View().okBtn->gameObject(), device).x;
  // With two buttons OK stands off centre; alone it moves to x = 0, as checked for the second box
  // below.
  EXPECT_NE(okX, 0);
  EXPECT_TRUE(View().cancelBtn->gameObject().activeSelf());
  EXPECT_EQ(View().contentLab->text, "question");
  EXPECT_EQ(View().okLab->text, "ok");
  EXPECT_EQ(View().cancleLab->text, "cancel");
  EXPECT_EQ(View().titleLab->text, "info");
  EXPECT_TRUE(Box().cancleCallBack);
  // The click closes the box, so the next ShowBox is not ignored as a repeat, and the step removes
  // the old object.
  View().okBtn->Click();
  h.Step();

  UIManager::ShowOkMessageBox(ok, 42, nullptr);
  engine::SceneObject& okObject = View().okBtn->gameObject();
  engine::Vec3 at = engine::ui::RectTransform::LocalPosition(okObject, device);
  EXPECT_EQ(at.x, 0);
  EXPECT_FALSE(View().cancelBtn->gameObject().activeSelf());
  EXPECT_FALSE(Box().cancleCallBack);  // the previous box's was cleared when it closed
  EXPECT_EQ(View().contentLab->text, "42");
  // Looks buttons up by label as a player would see them, so a Cancel button that is merely
  // inactive must not be found.
  engine::ui::HeadlessScreen screen(h.engine(), nullptr, false);
  EXPECT_FALSE(screen.FindVisibleButton("cancel"));
  ASSERT_TRUE(screen.FindVisibleButton("ok"));
  screen.FindVisibleButton("ok")->Click();
  h.Step();

  // Each box is a fresh instance: the Cancel button is back.
  UIManager::ShowOkCancleMessageBox(ok, cancel, "again", nullptr);
  EXPECT_TRUE(View().cancelBtn->gameObject().activeSelf());
  View().cancelBtn->Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"ok", "ok", "cancel"}));
}

TEST_F(MessageBoxTest, EachButtonCallsItsCallbackAfterTheBoxHasClosed) {
  struct Case {
    const char* name;
    bool pressOk;
    bool withCallbacks;
  };
  const Case cases[] = {
      {"ok", true, true},
      {"cancel", false, true},
      {"ok without callback", true, false},
      {"cancel without callback", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls;
    // Gives either no callback or one that inspects the controller from inside the call. The label
    // is captured by value because the parameter is gone when the button is clicked; the rest
    // lives as long as the loop pass.
    auto callback = [&](const char* which) -> ObjectCallback {
      if (!c.withCallbacks) return nullptr;
      return [&, which](const engine::Variant& p) {
        // Closing must come first: a callback that found the box still open could not show another
        // one.
        EXPECT_FALSE(Box().isOpened);
        EXPECT_FALSE(Box().view);
        EXPECT_EQ(assets->refs[kBoxBundle], 0);
        calls.push_back(std::string(which) + ":" + p.AsString());
      };
    };
    UIManager::ShowBox(false, callback("ok"), callback("cancel"), "text", "P", false, nullptr);
    ASSERT_TRUE(Box().isOpened);
    (c.pressOk ? View().okBtn : View().cancelBtn)->Click();
    EXPECT_FALSE(Box().isOpened);
    EXPECT_EQ(assets->refs[kBoxBundle], 0);
    std::vector<std::string> expected;
    if (c.withCallbacks) expected.push_back(std::string(c.pressOk ? "ok" : "cancel") + ":P");
    EXPECT_EQ(calls, expected);
    h.Step();
    EXPECT_TRUE(Panels().empty());
  }
}

TEST_F(MessageBoxTest, CallbackMayOpenANewBoxAndASecondShowBoxIsIgnored) {
  int retries = 0;
  // A std::function and not auto, because the lambda has to refer to itself to show the next box.
  std::function<void(const engine::Variant&)> retry = [&](const engine::Variant&) {
    // Click 1 makes retries 1 and opens box two, click 2 makes it 2 and opens box three, click 3
    // makes it 3 and opens nothing. Three clicks in the loop below therefore end with no box.
    if (++retries < 3) UIManager::ShowBox(false, retry, nullptr, "retry?", nullptr, false, nullptr);
  };
  UIManager::ShowBox(false, retry, nullptr, "retry?", nullptr, false, nullptr);

  int second = 0;
  // Ignored as a whole: the first box keeps its text and its callbacks, so second stays 0 to the
  // end.
  UIManager::ShowBox(
      true, [&](const engine::Variant&) { ++second; }, nullptr, "other", nullptr, false, nullptr);
  EXPECT_EQ(h.logs().Count("is already open"), 1);
  EXPECT_EQ(View().contentLab->text, "retry?");

  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Box().isOpened);
    View().okBtn->Click();
    h.Step();
  }
  EXPECT_EQ(retries, 3);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(Box().isOpened);
  EXPECT_TRUE(Panels().empty());
  EXPECT_EQ(assets->refs[kBoxBundle], 0);
}

TEST_F(MessageBoxTest, BoxIsDrawnOverTheProgressPanelAndAsyncFormsLoadLater) {
  Open(kProgressPath);
  UIManager::ShowOkMessageBoxAsync(nullptr, "later", nullptr, nullptr);
  // The controller exists as soon as the request is made, but it is not open until the load has
  // completed.
  EXPECT_FALSE(ui->allCtrls.at("MessageBoxCsCtrl")->isOpened);
  assets->CompletePending();
  ASSERT_EQ(Panels().size(), 2u);
  EXPECT_EQ(Panels()[0]->name(), "ReleaseOrUpdatePanel");
  EXPECT_EQ(Panels()[1]->name(), "MessageBoxCsPanel");
  EXPECT_EQ(View().contentLab->text, "later");
}

TEST_F(MessageBoxTest, MalformedPayloadClosesTheBoxWithAnError) {
  auto request = std::make_shared<PanelData>();
  // Sent through the broadcast because ShowBox builds the payload itself. The panel has been
  // loaded by the time the two elements are found to be too few, so its reference must be released
  // again.
  request->data = engine::VariantArray{nullptr, "only two"};
  Open(UIManager::kMessageBoxPath, request);
  EXPECT_FALSE(Box().isOpened);
  EXPECT_EQ(h.logs().Count("the message box needs"), 1);
  EXPECT_EQ(assets->refs[kBoxBundle], 0);
}

}  // namespace
