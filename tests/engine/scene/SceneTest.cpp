/*
 * Checks the life of scene objects and components: which hooks run and in what order, when
 * destruction takes effect, how objects are found and reparented, and how a JSON scene becomes
 * live objects or is refused as a whole. Most hook tests have components write lines to a shared
 * trace, step the harness, and compare the lines. An object is usually switched off while it is
 * set up, because adding a component to an active object runs its first hooks before the test can
 * fill in the fields. Loader tests register their component types first, then instantiate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/scene/SceneLoader.h"
#include "tests/fixtures/FrameHarness.h"

using namespace engine;

namespace {

// Records every hook into a shared trace as "name:Hook".
struct Trace {
  std::vector<std::string> lines;
};

// Logs each hook it overrides. It stays silent until trace is set, so the moment a test sets trace
// decides which hooks show up.
class Recorder : public Component {
 public:
  Trace* trace = nullptr;
  std::string tag;
  std::function<void(Recorder&)> onAwake;
  void Awake() override {
    Log("Awake");
    // Runs after the Awake line is logged, so whatever the callback does appears behind that line
    // in the trace.
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Log("OnEnable"); }
  void OnDisable() override { Log("OnDisable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void Log(const char* hook) {
    if (trace) trace->lines.push_back(tag + ":" + hook);
  }
};

// Overrides nothing, which gives the empty end of the hook mask test.
class Quiet : public Component {};

// The trace and tag are set after AddComponent returns. On an active object Awake and OnEnable
// have already run by then and go unlogged, so callers that want to see them deactivate the object
// first.
Recorder& AddRecorder(SceneObject& o, Trace& t, std::string tag) {
  auto& r = o.AddComponent<Recorder>();
  r.trace = &t;
  r.tag = std::move(tag);
  return r;
}

}  // namespace

TEST(SceneTest, HookMaskFollowsOverrides) {
  EXPECT_EQ(HookMaskOf<Quiet>(), 0);
  // Recorder also overrides Awake, OnEnable, Start and others, yet only its per-frame hooks appear
  // in the mask.
  EXPECT_EQ(HookMaskOf<Recorder>(), kHookUpdate | kHookLateUpdate);
}

TEST(SceneTest, AdditionRunsCreationHookAtOnceAndStartBeforeFirstUpdate) {
  Trace t;  // outlives the harness, whose shutdown still runs hooks
  fixtures::FrameHarness h;
  auto& o = h.scene().CreateObject("A");
  auto& r = o.AddComponent<Recorder>();
  r.trace = &t;
  r.tag = "a";
  // Hooks of the addition ran before the fields were set, so only later hooks are traced.
  EXPECT_TRUE(t.lines.empty());
  // A single frame is enough: Start runs in the same frame as the first Update, just ahead of it.
  h.Step();
  EXPECT_EQ(t.lines, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
}

TEST(SceneTest, NestedAdditionInsideCreationHookIsSynchronous) {
  Trace t;  // outlives the harness, whose shutdown still runs hooks
  fixtures::FrameHarness h;
  // A component whose creation hook adds two more, each awake before the next exists.
  auto& host = h.scene().CreateObject("Host");
  host.SetActive(false);
  auto& starter = host.AddComponent<Recorder>();
  starter.trace = &t;
  starter.tag = "starter";
  // Each nested component gets its trace only once AddComponent has returned, so its Awake and
  // OnEnable do not show. Had either been put off until later, it would appear after the "added"
  // line.
  starter.onAwake = [&](Recorder& self) {
    AddRecorder(self.gameObject(), t, "first").Log("added");
    // The starter and "first": the new component is attached by the time the call returns, and
    // "second" does not exist yet.
    EXPECT_EQ(self.gameObject().componentCount(), 2u);
    AddRecorder(self.gameObject(), t, "second").Log("added");
  };
  host.SetActive(true);
  EXPECT_EQ(t.lines, (std::vector<std::string>{"starter:Awake", "first:added", "second:added",
                                               "starter:OnEnable"}));
}

TEST(SceneTest, InactiveObjectDefersCreationHookUntilActivated) {
  Trace t;  // outlives the harness, whose shutdown still runs hooks
  fixtures::FrameHarness h;
  auto& o = h.scene().CreateObject("A");
  o.SetActive(false);
  auto& r = AddRecorder(o, t, "a");
  (void)r;
  // A whole frame passes with the object inactive, and neither the creation hook nor an update
  // runs.
  h.Step();
  EXPECT_TRUE(t.lines.empty());
  o.SetActive(true);
  h.Step();
  EXPECT_EQ(t.lines, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update",
                                               "a:LateUpdate"}));
}

TEST(SceneTest, DestructionIsDeferredAndRunsInAdditionOrder) {
  Trace t;  // outlives the harness, whose shutdown still runs hooks
  fixtures::FrameHarness h;
  auto& o = h.scene().CreateObject("A");
  h.scene().CreateObject("Child", &o);
  // Switched off so that the recorders, on the parent and on the child, have their traces before
  // they wake.
  o.SetActive(false);
  AddRecorder(o, t, "first");
  AddRecorder(o, t, "second");
  AddRecorder(o.child(0), t, "child");
  o.SetActive(true);
  h.Step();
  t.lines.clear();
  Ref<SceneObject> ref(o);
  Ref<SceneObject> child(o.child(0));
  // Only marks the object. The references stay valid until the following Step reaches its
  // destruction phase.
  h.scene().Destroy(o);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  h.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(child);
  // The frame first logs its ordinary updates, so only the last six lines are compared: two hooks
  // for each of three recorders. Each component finishes both hooks before the next begins, and
  // the parent's components go before the child's.
  std::vector<std::string> tail(t.lines.end() - 6, t.lines.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"first:OnDisable", "first:OnDestroy", "second:OnDisable",
                                      "second:OnDestroy", "child:OnDisable", "child:OnDestroy"}));
}

TEST(SceneTest, DestroyDuringUpdateDispatchSkipsTheVictim) {
  Trace t;  // outlives the harness, whose shutdown still runs hooks
  fixtures::FrameHarness h;
  auto& a = h.scene().CreateObject("A");
  auto& b = h.scene().CreateObject("B");
  a.SetActive(false);
  b.SetActive(false);
  auto& ra = AddRecorder(a, t, "a");
  auto& rb = AddRecorder(b, t, "b");
  a.SetActive(true);
  b.SetActive(true);
  h.Step();
  t.lines.clear();
  // a disables b while updates run: b is skipped in this frame.
  struct Killer : Component {
    Component* victim;
    void Update() override { victim->SetEnabled(false); }
  };
  (void)ra;
  auto& killer = a.AddComponent<Killer>();
  killer.victim = &rb;
  // Over the two frames b gets one Update and one OnDisable: once switched off it receives no more
  // updates, and its disabling is reported a single time.
  h.Step();
  h.Step();
  EXPECT_EQ(std::count(t.lines.begin(), t.lines.end(), "b:Update"), 1);
  EXPECT_EQ(std::count(t.lines.begin(), t.lines.end(), "b:OnDisable"), 1);
}

namespace {
// A traced component that runs `action` once, inside the hook it is given.
class Reactor : public Recorder {
 public:
  // The trace and tag are set in the constructor, so unlike a component made by AddRecorder this
  // one logs its Awake even when added to an active object.
  Reactor(Trace& t, std::string name, std::string hook, std::function<void(Reactor&)> action)
      : hook_(std::move(hook)), action_(std::move(action)) {
    trace = &t;
    tag = std::move(name);
  }
  void Awake() override {
    Recorder::Awake();
    React("Awake");
  }
  void Start() override {
    Recorder::Start();
    // "routine" is not the name of a hook, so React does not match it. The action runs from the
    // coroutine instead, after its first wait.
    if (hook_ == "routine") StartRoutine(Later());
  }
  void OnDestroy() override {
    Recorder::OnDestroy();
    React("OnDestroy");
  }

 private:
  // The action may ask for this very object to be destroyed. The log line after it reads the
  // component's members, so the object has to outlive the call; "after" in the trace is the sign
  // that it did.
  void React(const std::string& hook) {
    if (hook != hook_) return;
    action_(*this);
    Log("after");  // the hook goes on with its own state
  }
  // A member coroutine that goes on using this after the wait and again after the action, so the
  // component must exist at both points.
  Routine Later() {
    co_await NextFrame{};
    action_(*this);
    Log("after");
  }
  std::string hook_;
  std::function<void(Reactor&)> action_;
};

// Goes through the component's own scene, so it can serve as the action for any hook.
void DestroyOwnObjectNow(Reactor& r) { r.scene().DestroyImmediate(r.gameObject()); }
}  // namespace

// Destroying at once is possible only while no hook runs. Inside a hook the request has to wait
// for the end of a frame, or the running hook would go on in a deleted component.
TEST(SceneTest, DestroyImmediateWhileHooksRunIsQueuedLikeDestroy) {
  struct Case {
    const char* name;
    // Builds the doomed object (inactive) and the components on it, then sets things going.
    std::function<void(Scene&, SceneObject&, Trace&)> begin;
    // Frames that must be stepped before the object is gone; 0 means it is gone as soon as begin
    // returns.
    int framesUntilGone;
  };
  const Case cases[] = {
      {"outside any hook: at once",
       [](Scene& s, SceneObject& o, Trace&) {
         // The activation hooks have finished by the next statement, so no hook is running and the
         // object goes without a frame being stepped.
         o.SetActive(true);
         s.DestroyImmediate(o);
       },
       0},
      {"Awake destroys its own object",
       [](Scene&, SceneObject& o, Trace& t) {
         AddRecorder(o, t, "before");
         // Stands between two plain recorders, so the test covers components that wake before the
         // request as well as one placed after it.
         o.AddComponent<Reactor>(t, "self", "Awake", DestroyOwnObjectNow);
         AddRecorder(o, t, "later");
         o.SetActive(true);
       },
       1},
      {"OnDestroy of a component removed alone destroys its object",
       [](Scene& s, SceneObject& o, Trace& t) {
         auto& self = o.AddComponent<Reactor>(t, "self", "OnDestroy", DestroyOwnObjectNow);
         AddRecorder(o, t, "later");
         o.SetActive(true);
         // Queues the component alone. Its OnDestroy runs at the end of the first frame and asks
         // for the whole object, which goes in the second.
         s.Destroy(self);
       },
       2},  // asked for during the frame's destruction: waits for the next one
      {"OnDestroy of a child destroys its parent",
       [](Scene& s, SceneObject& o, Trace& t) {
         // The child goes at the end of the first frame and its hook then asks for the parent, so
         // the parent lasts one frame longer than the child.
         auto& child = s.CreateObject("Child", &o);
         child.AddComponent<Reactor>(t, "child", "OnDestroy",
                                     [&o](Reactor& r) { r.scene().DestroyImmediate(o); });
         AddRecorder(o, t, "parent");
         o.SetActive(true);
         s.Destroy(child);
       },
       2},
      {"a routine destroys its own object",
       [](Scene&, SceneObject& o, Trace& t) {
         o.AddComponent<Reactor>(t, "self", "routine", DestroyOwnObjectNow);
         o.SetActive(true);
       },
       1},  // started before the first frame's updates, resumed after them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trace t;  // outlives the harness, whose shutdown still runs hooks
    fixtures::FrameHarness h;
    auto& o = h.scene().CreateObject("Doomed");
    o.SetActive(false);
    // Becomes false when the object is gone, so the test can ask about it without touching the
    // object itself.
    Ref<SceneObject> ref(o);
    c.begin(h.scene(), o, t);
    // Looks before every step, so going a frame too early fails just as going too late does.
    for (int frame = 0; frame < c.framesUntilGone; ++frame) {
      EXPECT_TRUE(ref) << "gone before frame " << frame + 1;
      h.Step();
    }
    EXPECT_FALSE(ref);
    // Every component that woke went through its destruction hook once, and every hook that
    // destroyed went on to its end.
    for (const char* tag : {"before", "self", "later", "child", "parent"}) {
      std::string name = tag;
      auto count = [&](const char* hook) {
        return std::count(t.lines.begin(), t.lines.end(), name + ":" + hook);
      };
      // A tag that a case does not use counts 0 on both sides and passes, so one list serves all
      // cases.
      EXPECT_EQ(count("OnDestroy"), count("Awake")) << tag;
      EXPECT_LE(count("OnDestroy"), 1) << tag;
    }
    // The cases that wait have exactly one Reactor that acts once, hence one "after" line; the
    // immediate case has no Reactor and so no line.
    EXPECT_EQ(std::count_if(t.lines.begin(), t.lines.end(),
                            [](const std::string& l) { return l.ends_with(":after"); }),
              c.framesUntilGone > 0 ? 1 : 0);
  }
}

TEST(SceneTest, FindByNameAndPath) {
  fixtures::FrameHarness h;
  auto& canvas = h.scene().CreateObject("Canvas");
  auto& root = h.scene().CreateObject("UIRoot", &canvas);
  h.scene().CreateObject("Deep", &root);
  EXPECT_EQ(h.scene().Find("Canvas/UIRoot"), &root);
  // A name without a slash is looked for at any depth, while "Canvas/UIRoot" is followed as a path
  // from the top.
  EXPECT_EQ(h.scene().Find("Deep"), &root.child(0));
  EXPECT_EQ(h.scene().Find("Canvas/Missing"), nullptr);
  EXPECT_EQ(h.scene().Find(""), nullptr);
  // Deep itself stays switched on; it drops out of the search because its parent is now inactive.
  root.SetActive(false);
  EXPECT_EQ(h.scene().Find("Deep"), nullptr);  // by name: active objects only
  EXPECT_EQ(root.Path(), "Canvas/UIRoot");
}

TEST(SceneTest, KeptObjectsSurviveUnload) {
  fixtures::FrameHarness h;
  auto& kept = h.scene().CreateObject("Kept");
  auto& child = h.scene().CreateObject("Child", &kept);
  auto& gone = h.scene().CreateObject("Gone");
  h.scene().DontDestroyOnLoad(child);  // keeps its top-level ancestor
  Ref<SceneObject> keptRef(kept), goneRef(gone);
  h.scene().UnloadObjects();
  // The step lets the unloading take effect before the references are checked.
  h.Step();
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(goneRef);
}

TEST(SceneTest, ReparentingKeepsWorldPlacementAndSiblingOrder) {
  fixtures::FrameHarness h;
  auto& a = h.scene().CreateObject("A");
  a.transform().localPosition = {10, 0, 0};
  a.transform().localScale = {2, 2, 2};
  auto& b = h.scene().CreateObject("B");
  b.transform().localPosition = {14, 4, 0};
  b.SetParent(&a);
  EXPECT_EQ(b.WorldPosition(), (Vec3{14, 4, 0}));
  // The local position is solved from the world one: (14 - 10) / 2 = 2 on x and (4 - 0) / 2 = 2 on
  // y.
  EXPECT_EQ(b.transform().localPosition, (Vec3{2, 2, 0}));
  auto& c = h.scene().CreateObject("C", &a);
  // b already holds index 0 under A, so the new child comes second, until it is moved in front of
  // b.
  EXPECT_EQ(c.GetSiblingIndex(), 1);
  c.SetAsFirstSibling();
  EXPECT_EQ(&a.child(0), &c);
  b.SetParent(&b);  // refused: would be its own parent
  EXPECT_EQ(b.parent(), &a);
}

// An exception in one component's hook must not keep the next component on the same object from
// its own update.
TEST(SceneTest, FailingHookIsLoggedAndFrameGoesOn) {
  Trace t;
  fixtures::FrameHarness h;
  struct Bad : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  auto& o = h.scene().CreateObject("A");
  // Added before the recorder, so the failure comes first and the recorder's line shows that the
  // frame went on past it.
  o.AddComponent<Bad>();
  o.SetActive(false);
  AddRecorder(o, t, "after");
  o.SetActive(true);
  h.Step();
  // The log line names the hook, the object and the exception's text.
  EXPECT_EQ(h.logs().Count("Update of a component on 'A' failed: boom"), 1);
  EXPECT_EQ(std::count(t.lines.begin(), t.lines.end(), "after:Update"), 1);
}

// --- scene files ----------------------------------------------------------------

namespace {
// Holds one member for each kind of value the loader tests set: a flag, a number, text, a
// reference and a list of references.
class Fields : public Component {
 public:
  bool flag = false;
  int count = 0;
  std::string text;
  Ref<SceneObject> target;
  std::vector<Ref<SceneObject>> list;
  bool sawTargetAtAwake = false;
  // Notes whether target was already set when the hook ran, which cannot be told from the field
  // afterwards.
  void Awake() override { sawTargetAtAwake = static_cast<bool>(target); }
};

// The strings are the names that a scene file must use. It has to run before a file with this
// component is loaded, since an unknown type is refused.
void RegisterFields(Engine& e) {
  e.components()
      .Register<Fields>("Fields")
      .Field("flag", &Fields::flag)
      .Field("count", &Fields::count)
      .Field("text", &Fields::text)
      .Field("target", &Fields::target)
      .Field("list", &Fields::list);
}
}  // namespace

TEST(SceneLoaderTest, BuildsTreeSetsFieldsAndResolvesReferencesBeforeHooks) {
  fixtures::FrameHarness h;
  RegisterFields(h.engine());
  auto doc = nlohmann::json::parse(R"([
    {"name": "Holder", "components": [{"type": "Fields", "fields": {
        "flag": true, "count": 3, "text": "hi",
        "target": {"ref": "Later/Inner"}, "list": [{"ref": "Later"}, null]}}]},
    {"name": "Later", "position": [1, 2, 3], "children": [{"name": "Inner", "active": false}]}
  ])");
  // Holder refers to Later and Later/Inner, which come after it in the file. References can thus
  // be resolved only once the whole tree exists, and the hooks have to wait for that too.
  auto tops = SceneLoader::Instantiate(h.engine(), doc);
  ASSERT_EQ(tops.size(), 2u);
  auto* f = tops[0]->GetComponent<Fields>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->flag);
  EXPECT_EQ(f->count, 3);
  EXPECT_EQ(f->text, "hi");
  EXPECT_TRUE(f->sawTargetAtAwake);
  // Inner is inactive, yet the reference finds it: a reference by path is not limited to active
  // objects.
  EXPECT_EQ(f->target.get(), tops[1]->FindChild("Inner"));
  ASSERT_EQ(f->list.size(), 2u);
  EXPECT_EQ(f->list[0].get(), tops[1]);
  // A null entry keeps its place in the list as an empty reference, so the entries after it would
  // not shift.
  EXPECT_FALSE(f->list[1]);
  EXPECT_EQ(tops[1]->transform().localPosition, (Vec3{1, 2, 3}));
}

TEST(SceneLoaderTest, MalformedFilesFailCleanlyAndLeaveNothing) {
  struct Case {
    const char* name;
    const char* json;
    // A fragment that the message must contain, so the rest of the wording is free to change.
    const char* error;
  };
  const Case cases[] = {
      {"not an object", R"([42])", "must be a JSON object"},
      {"no name", R"([{"active": true}])", "\"name\" must be a string"},
      {"unknown key", R"([{"name": "A", "colour": 1}])", "unknown key \"colour\""},
      {"unknown component", R"([{"name": "A", "components": [{"type": "Nope"}]}])",
       "unknown component type \"Nope\""},
      {"unknown field",
       R"([{"name": "A", "components": [{"type": "Fields", "fields": {"x": 1}}]}])",
       "has no field \"x\""},
      {"wrong field type",
       R"([{"name": "A", "components": [{"type": "Fields", "fields": {"flag": 1}}]}])",
       "expected a boolean"},
      {"missing reference",
       R"([{"name": "A", "components": [{"type": "Fields", "fields": {"target": {"ref": "B"}}}]}])",
       "missing object: B"},
      {"bad child", R"([{"name": "A", "children": [{"name": 3}]}])", "\"name\" must be a string"},
      {"bad vector", R"([{"name": "A", "position": [1, 2]}])", "array of 3 numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case, so an object left over from one cannot hide in the count of
    // another.
    fixtures::FrameHarness h;
    RegisterFields(h.engine());
    try {
      SceneLoader::Instantiate(h.engine(), nlohmann::json::parse(c.json));
      // Reached only when nothing was thrown. It records a failure without throwing, so the loop
      // goes on to the remaining cases.
      ADD_FAILURE() << "no error";
    } catch (const SceneFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    // Roots are counted without stepping a frame first, so a failed load must clear its objects at
    // once and not leave them for the end of a frame.
    EXPECT_EQ(h.scene().rootCount(), 0u);
  }
}

TEST(SceneLoaderTest, AFileThatFailsInsideAHookStillLeavesNothing) {
  // Its partial tree has run no hook, so it goes at once even while hooks run.
  Trace t;  // outlives the harness, whose shutdown still runs hooks
  fixtures::FrameHarness h;
  auto& host = h.scene().CreateObject("Host");
  host.SetActive(false);
  // The second entry has a number for a name, so the load fails after the first entry, A, which is
  // valid by itself.
  host.AddComponent<Reactor>(t, "loader", "Awake", [](Reactor& r) {
    EXPECT_THROW(SceneLoader::Instantiate(r.engine(),
                                          nlohmann::json::parse(R"([{"name": "A"}, {"name": 3}])")),
                 SceneFileError);
    // Counted while Awake is still running: only Host remains, so A was not queued the way an
    // object destroyed inside a hook would be.
    EXPECT_EQ(r.scene().rootCount(), 1u);
  });
  host.SetActive(true);
  EXPECT_EQ(t.lines, (std::vector<std::string>{"loader:Awake", "loader:after", "loader:OnEnable"}));
}

TEST(SceneLoaderTest, DeepNestingIsRefused) {
  fixtures::FrameHarness h;
  // Built from the inside out: each pass wraps the node so far in a new parent. After kMaxDepth +
  // 2 passes the leaf lies that many levels below the top, beyond the limit.
  nlohmann::json node = {{"name", "leaf"}};
  for (int i = 0; i < SceneLoader::kMaxDepth + 2; ++i)
    node = {{"name", "n"}, {"children", nlohmann::json::array({node})}};
  EXPECT_THROW(SceneLoader::Instantiate(h.engine(), node), SceneFileError);
  EXPECT_EQ(h.scene().rootCount(), 0u);
}

namespace {
// Takes persistent calls (as a button's click list does) and records the calls it gets.
class Callee : public Component {
 public:
  // Stays null during loading and is set by the test afterwards; until then hits are dropped.
  std::vector<std::string>* calls = nullptr;
  void Hit(Object* argument) {
    // The callee's own name starts the line, so it also shows which name the component had at the
    // time of the call.
    if (calls) calls->push_back(name() + "Hit(" + (argument ? argument->name() : "null") + ")");
  }
};
class Caller : public Component {
 public:
  // One ready-made function per call in the file. The target, method and argument are bound during
  // loading, and the test runs them later.
  std::vector<std::function<void()>> onEvent;
  Component* component = nullptr;
};

// Method makes "Hit" callable by name from a scene file. Setter hands the raw JSON and a resolver
// to the lambda, for members that are not plain values.
void RegisterCalls(Engine& e) {
  e.components().Register<Callee>("Callee").Method(
      "Hit", [](Callee& c, Object* argument) { c.Hit(argument); });
  e.components()
      .Register<Caller>("Caller")
      .Setter("onEvent",
              [](Caller& c, const nlohmann::json& v, const ReferenceResolver& r) {
                // Turning the JSON into functions here means that a bad target or method fails the
                // load, not the later call.
                for (const auto& call : v) c.onEvent.push_back(r.ResolvePersistentCall(call));
              })
      .Setter("component", [](Caller& c, const nlohmann::json& v, const ReferenceResolver& r) {
        c.component = r.ResolveComponent(v);
      });
}
}  // namespace

TEST(SceneLoaderTest, ComponentReferencesAndPersistentCalls) {
  fixtures::FrameHarness h;
  RegisterCalls(h.engine());
  std::vector<std::string> calls;
  auto tops = SceneLoader::Instantiate(h.engine(), nlohmann::json::parse(R"([
    {"name": "A", "components": [{"type": "Caller", "fields": {
      "component": {"ref": "B", "component": "Callee"},
      "onEvent": [{"target": {"ref": "B", "component": "Callee"}, "method": "Hit"},
                  {"target": {"ref": "B", "component": "Callee"}, "method": "Hit",
                   "argument": {"ref": "B/Child"}}]}}]},
    {"name": "B", "components": [{"type": "Callee"}], "children": [{"name": "Child"}]}
  ])"));
  auto* caller = tops[0]->GetComponent<Caller>();
  auto* callee = tops[1]->GetComponent<Callee>();
  EXPECT_EQ(caller->component, callee);
  // Set only after loading, so the list holds just the calls the test makes itself.
  callee->calls = &calls;
  // Renaming after the load does no harm: the calls hold the component itself and do not look up
  // "B" again.
  callee->setName("b.");
  for (auto& call : caller->onEvent) call();
  EXPECT_EQ(calls, (std::vector<std::string>{"b.Hit(null)", "b.Hit(Child)"}));
  // A gone argument arrives as null; a gone target is not called.
  h.scene().Destroy(*tops[1]->FindChild("Child"));
  // Destruction waits for the end of the frame, so the argument would still be there without this
  // step.
  h.Step();
  calls.clear();
  for (auto& call : caller->onEvent) call();
  EXPECT_EQ(calls, (std::vector<std::string>{"b.Hit(null)", "b.Hit(null)"}));
  h.scene().Destroy(*tops[1]);
  h.Step();
  calls.clear();
  // The callee pointer is stale by now and is not used again; the stored calls have to notice for
  // themselves that their target is gone.
  for (auto& call : caller->onEvent) call();
  EXPECT_TRUE(calls.empty());
}

TEST(SceneLoaderTest, BadComponentReferencesAndCallsFailCleanly) {
  struct Case {
    const char* name;
    // The JSON for the Caller's fields alone; the loop sets it into the same two-object scene each
    // time.
    const char* fields;
    const char* error;
  };
  const Case cases[] = {
      {"no component named", R"({"component": {"ref": "B"}})", "expected a component reference"},
      {"unknown type", R"({"component": {"ref": "B", "component": "Nope"}})",
       "unknown component type \"Nope\""},
      {"not on the object", R"({"component": {"ref": "A", "component": "Callee"}})",
       "has no such component"},
      {"unknown method",
       R"({"onEvent": [{"target": {"ref": "B", "component": "Callee"}, "method": "Miss"}]})",
       "Callee has no method \"Miss\""},
      {"no target", R"({"onEvent": [{"method": "Hit"}]})", "expected a call"},
      {"null target", R"({"onEvent": [{"target": null, "method": "Hit"}]})", "needs a target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::FrameHarness h;
    RegisterCalls(h.engine());
    // A valid scene in itself: A carries only a Caller and B only a Callee. The "not on the
    // object" case relies on this when it looks for a Callee on A.
    auto doc = nlohmann::json::parse(R"([{"name": "A", "components": [{"type": "Caller"}]},
                                         {"name": "B", "components": [{"type": "Callee"}]}])");
    // Puts the case's fields on A's Caller, so the error can come only from them.
    doc[0]["components"][0]["fields"] = nlohmann::json::parse(c.fields);
    try {
      SceneLoader::Instantiate(h.engine(), doc);
      ADD_FAILURE() << "no error";
    } catch (const SceneFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    EXPECT_EQ(h.scene().rootCount(), 0u);
  }
}

TEST(SceneTest, InstanceIdsAreUniqueAndNeverReused) {
  fixtures::FrameHarness h;
  SceneObject& a = h.scene().CreateObject("A");
  SceneObject& b = h.scene().CreateObject("B", &a);
  // The numbers are copied out because a and b must not be touched after the step below.
  int32_t first = a.GetInstanceID(), second = b.GetInstanceID();
  EXPECT_NE(first, second);
  // Takes the child B along, so both numbers are free when C is made and a scheme that handed them
  // out again would show.
  h.scene().Destroy(a);
  h.Step();
  SceneObject& c = h.scene().CreateObject("C");
  EXPECT_NE(c.GetInstanceID(), first);
  EXPECT_NE(c.GetInstanceID(), second);
}
