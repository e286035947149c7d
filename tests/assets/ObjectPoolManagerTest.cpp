/*
 * Checks pools of template copies kept by a pool manager, and a plain generic pool of values. The
 * manager sits on a host object in a shell harness, makes inactive copies under one root object,
 * then hands them out and takes them back by pool name. The tests judge each step by the copies'
 * active state and parent and by exact log lines, so some clear the log before the step they
 * measure. An empty named pool answers null, while the generic pool throws.
 */
#include "assets/ObjectPoolManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "assets/ObjectPool.h"
#include "engine/scene/Scene.h"
#include "tests/fixtures/ShellHarness.h"

namespace {

using engine::LogType;
using engine::SceneObject;
using Norvane::ObjectPool;
using Norvane::ObjectPoolManager;

class ObjectPoolManagerTest : public ::testing::Test {
 protected:
  ObjectPoolManagerTest()
      : host(h.scene().CreateObject("GameManager")), pools(host.AddComponent<ObjectPoolManager>()) {
    // The shifted, scaled host makes the root's local values telling: a root that kept its world
    // placement under this host would read x -2.5 and scale 0.5 instead of 0 and 1.
    host.transform().localPosition = {5, 0, 0};
    host.transform().localScale = {2, 2, 2};
  }

  static std::shared_ptr<engine::Template> Coin() {
    return std::make_shared<engine::Template>(
        "Coin", nlohmann::json{{"name", "Coin"}, {"position", {1, 2, 3}}});
  }
  std::vector<std::string> Lines(LogType type) { return h.logs().Messages(type); }

  // Members are built in this order. Both references reach into h, so h has to stay first.
  fixtures::ShellHarness h;
  SceneObject& host;
  ObjectPoolManager& pools;
};

TEST_F(ObjectPoolManagerTest, PoolOfThreeHandsOutLastMadeFirstAndNeverGrows) {
  auto pool = pools.CreatePool("coins", 3, 3, Coin());
  ASSERT_NE(pool, nullptr);
  SceneObject* root = pools.PoolRootObject();
  EXPECT_EQ(root->name(), "ObjectPool");
  EXPECT_EQ(root->parent(), &host);
  EXPECT_EQ(root->transform().localPosition, (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(root->transform().localScale, (engine::Vec3{1, 1, 1}));
  ASSERT_EQ(root->childCount(), 3u);
  std::vector<SceneObject*> made;
  for (size_t i = 0; i < 3; ++i) {
    SceneObject& copy = root->child(i);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(copy.transform().localPosition, (engine::Vec3{1, 2, 3}));  // local placement kept
    made.push_back(&copy);
  }

  // Copies come off the end of a stack, so made[2], the last child created, leaves first.
  EXPECT_EQ(pools.Get("coins"), made[2]);
  EXPECT_EQ(pools.Get("coins"), made[1]);
  EXPECT_EQ(pools.Get("coins"), made[0]);
  for (SceneObject* copy : made) EXPECT_TRUE(copy->activeSelf());
  // The fourth Get finds the pool drained. The whole warning list is compared next, so the three
  // earlier calls must have logged no warning.
  EXPECT_EQ(pools.Get("coins"), nullptr);
  EXPECT_EQ(Lines(LogType::Warning),
            (std::vector<std::string>{
                "No object available & cannot grow pool: coins",
                "No object available in pool. Consider setting fixedSize to false.: coins"}));
  EXPECT_EQ(pools.Get("gems"), nullptr);
  EXPECT_EQ(Lines(LogType::Error), (std::vector<std::string>{"Invalid pool name specified: gems"}));
}

TEST_F(ObjectPoolManagerTest, ReleaseTakesBackOnlyItsOwnLiveCopiesOnce) {
  pools.CreatePool("coins", 2, 2, Coin());
  SceneObject* a = pools.Get("coins");
  SceneObject* b = pools.Get("coins");
  SceneObject* root = pools.PoolRootObject();
  // Moved out of the root so that the release has to bring it back.
  a->SetParent(nullptr);
  SceneObject& stranger = h.scene().CreateObject("Stranger");

  pools.ReleaseObj("coins", a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->parent(), root);

  struct Case {
    const char* name;
    std::function<void()> act;
    LogType type;
    std::string line;
  };
  // At this point a lies in the pool and b is still out. The wrong-pool case calls the pool
  // itself, because the manager looks pools up by name and would stop at the unknown one.
  const std::vector<Case> refused = {
      {"unknown pool", [&] { pools.ReleaseObj("gems", b); }, LogType::Warning,
       "No pool available with name: gems"},
      {"wrong pool", [&] { pools.GetPool("coins")->ReturnObjectToPool("gems", b); }, LogType::Error,
       "Trying to add object to incorrect pool coins "},
      {"twice", [&] { pools.ReleaseObj("coins", a); }, LogType::Error,
       "Trying to add an object to pool coins that is already in it"},
      {"null", [&] { pools.ReleaseObj("coins", nullptr); }, LogType::Error,
       "Trying to add a missing object to pool coins"},
      {"foreign", [&] { pools.ReleaseObj("coins", &stranger); }, LogType::Error,
       "Trying to add an object that pool coins did not make"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    h.logs().Clear();
    c.act();
    EXPECT_EQ(Lines(c.type), (std::vector<std::string>{c.line}));
  }
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(pools.GetPool("coins")->availableObjStack.size(), 1u);

  // The released copy comes out first; a copy destroyed while pooled is skipped.
  pools.ReleaseObj("coins", b);
  // b lies on top of a when it is destroyed, so the first Get has to pass over it to reach a, and
  // the second finds nothing.
  h.scene().Destroy(*b);
  h.Step();
  h.logs().Clear();
  EXPECT_EQ(pools.Get("coins"), a);
  EXPECT_EQ(pools.Get("coins"), nullptr);
  EXPECT_EQ(h.logs().Count("No object available & cannot grow pool: coins"), 1);
}

TEST_F(ObjectPoolManagerTest, CreatePoolReplacesByNameAndRefusesWhatCannotBeCopied) {
  auto first = pools.CreatePool("coins", 2, 2, Coin());
  // The name now leads to the new pool; 2 old copies and 1 new one make the 3 children counted
  // below.
  auto second = pools.CreatePool("coins", 1, 1, Coin());
  EXPECT_EQ(pools.GetPool("coins"), second);
  EXPECT_EQ(pools.PoolRootObject()->childCount(), 3u);  // the first pool's copies stay
  EXPECT_EQ(pools.GetPool("gems"), nullptr);

  EXPECT_EQ(pools.CreatePool("none", 1, 1, nullptr), nullptr);
  auto broken = std::make_shared<engine::Template>(
      "Broken", nlohmann::json{{"name", "Broken"}, {"components", {{{"type", "NoSuchType"}}}}});
  EXPECT_EQ(pools.CreatePool("broken", 2, 2, broken), nullptr);
  auto gone = Coin();
  gone->MarkDestroyed();
  EXPECT_EQ(pools.CreatePool("gone", 2, 2, gone), nullptr);
  // A frame passes before the count, so copies whose destruction waits for one are gone by then.
  h.Step();
  EXPECT_EQ(pools.GetPool("none"), nullptr);
  EXPECT_EQ(pools.GetPool("broken"), nullptr);
  EXPECT_EQ(pools.GetPool("gone"), nullptr);
  EXPECT_EQ(pools.PoolRootObject()->childCount(), 3u);  // nothing half-made is left
  EXPECT_EQ(h.scene().rootCount(), 1u);
  auto errors = Lines(LogType::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "Cannot create pool none without a template");
  EXPECT_EQ(errors[1].rfind("Cannot create pool broken: ", 0), 0u) << errors[1];
  EXPECT_EQ(errors[2], "Cannot create pool gone: the template of pool gone is gone");
}

TEST(ObjectPoolTest, HandsOutLastReleasedFirstAndRefusesADoubleRelease) {
  fixtures::ShellHarness h;
  std::vector<std::string> trace;
  ObjectPool<int> pool([&](int& e) { trace.push_back("get " + std::to_string(e)); },
                       [&](int& e) { trace.push_back("release " + std::to_string(e)); });
  // The pool makes no values of its own, so it stays empty until something is released into it.
  EXPECT_THROW(pool.Get(), Norvane::ObjectPoolEmptyError);

  pool.Release(1);
  pool.Release(2);
  // This repeat is refused before the hook runs: two values stay in the pool and the trace holds a
  // single "release 2".
  pool.Release(2);
  EXPECT_EQ(h.logs().Messages(LogType::Error),
            (std::vector<std::string>{
                "Internal error. Trying to destroy object that is already released to pool."}));
  EXPECT_EQ(pool.countInactive(), 2);
  EXPECT_EQ(pool.Get(), 2);
  EXPECT_EQ(pool.countActive(), 1);
  EXPECT_EQ(pool.countAll(), 2);
  EXPECT_EQ(pool.Get(), 1);
  EXPECT_THROW(pool.Get(), Norvane::ObjectPoolEmptyError);
  pool.Release(1);
  // Both values were out and the failed Get changed nothing, so returning 1 leaves one out and one
  // in.
  EXPECT_EQ(pool.countActive(), 1);
  EXPECT_EQ(pool.countInactive(), 1);
  EXPECT_EQ(trace,
            (std::vector<std::string>{"release 1", "release 2", "get 2", "get 1", "release 1"}));
}

}  // namespace
