#include "scripting/binding/Userdata.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/asset/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "tests/fixtures/FrameHarness.h"
#include "tests/scripting/binding/BindingTestSupport.h"

namespace {

using bindingtest::ErrorOf;
using bindingtest::Eval;
using ::testing::HasSubstr;

class Mover : public engine::Component {
 public:
  int speed = 3;
};

class UserdataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binding::Class<engine::SceneObject>(state, "", "SceneObject")
        .Var("name", [](const engine::SceneObject& o) { return o.name(); })
        .Method("SetActive", &engine::SceneObject::SetActive)
        .Method("Same", [](engine::SceneObject&, engine::SceneObject* other) { return other; });
    binding::Class<engine::Component>(state, "", "Component")
        .Var("gameObject", [](const engine::Component& c) { return &c.gameObject(); });
    binding::Class<Mover>(state, "", "Mover")
        .Base<engine::Component>()
        .Field("speed", &Mover::speed);
    binding::Class<engine::Texture>(state, "", "Texture")
        .Var("width", &engine::Texture::width)
        .Method("Owner", [](engine::Texture&, engine::SceneObject& o) { return o.name(); });
  }

  void SetGlobal(const char* name, const engine::Variant& value) {
    binding::PushValue(state.L(), value);
    lua_setglobal(state.L(), name);
  }

  fixtures::FrameHarness harness;
  binding::State state;
};

TEST_F(UserdataTest, SameObjectSameUserdata) {
  engine::SceneObject& hero = harness.scene().CreateObject("Hero");
  binding::PushObject(state.L(), &hero);
  lua_setglobal(state.L(), "a");
  binding::PushObject(state.L(), engine::Ref<engine::SceneObject>(hero));
  lua_setglobal(state.L(), "b");
  EXPECT_TRUE(Eval(state,
                   "local t = {} t[a] = 1 result = rawequal(a, b) and t[b] == 1 and "
                   "rawequal(a:Same(b), a)")
                  .AsBool());
  EXPECT_EQ(Eval(state, "result = tostring(a)").AsString(), "Hero (SceneObject)");
}

TEST_F(UserdataTest, ComponentsCrossAsTheirRegisteredClass) {
  engine::SceneObject& hero = harness.scene().CreateObject("Hero");
  Mover& mover = hero.AddComponent<Mover>();
  binding::PushObject(state.L(), static_cast<engine::Component*>(&mover));
  lua_setglobal(state.L(), "m");
  EXPECT_EQ(Eval(state, "m.speed = 8 result = m.gameObject.name .. m.speed").AsString(), "Hero8");
  EXPECT_EQ(mover.speed, 8);
}

TEST_F(UserdataTest, DestroyedObjectGivesAClearError) {
  engine::SceneObject& hero = harness.scene().CreateObject("Hero");
  binding::PushObject(state.L(), &hero);
  lua_setglobal(state.L(), "hero");
  harness.scene().Destroy(hero);
  harness.Step();
  EXPECT_THAT(ErrorOf(state, "hero:SetActive(false)"), HasSubstr("SceneObject used after destroy"));
  EXPECT_THAT(ErrorOf(state, "local n = hero.name"), HasSubstr("SceneObject used after destroy"));
  EXPECT_EQ(Eval(state, "result = tostring(hero)").AsString(), "null");
  EXPECT_TRUE(state.GetObject("hero").IsNil());
  // A new object never reuses the dead one's userdata.
  engine::SceneObject& next = harness.scene().CreateObject("Next");
  binding::PushObject(state.L(), &next);
  lua_setglobal(state.L(), "next");
  EXPECT_EQ(Eval(state, "result = rawequal(hero, next) and '' or next.name").AsString(), "Next");
}

TEST_F(UserdataTest, WrongTypesNameWhatWasExpected) {
  engine::SceneObject& hero = harness.scene().CreateObject("Hero");
  SetGlobal("hero", engine::Ref<engine::Object>(hero));
  SetGlobal("tex", std::shared_ptr<engine::Object>(std::make_shared<engine::Texture>("t", 4, 2)));
  EXPECT_EQ(Eval(state, "result = tex.width").AsNumber(), 4);
  EXPECT_THAT(ErrorOf(state, "hero.SetActive(tex, true)"),
              HasSubstr("SceneObject expected, got Texture"));
  EXPECT_THAT(ErrorOf(state, "hero.SetActive(io.stdout, true)"),
              HasSubstr("SceneObject expected, got userdata"));
  EXPECT_THAT(ErrorOf(state, "tex:Owner(tex)"), HasSubstr("SceneObject expected, got Texture"));
  EXPECT_EQ(Eval(state, "result = tex:Owner(hero)").AsString(), "Hero");
}

TEST_F(UserdataTest, EqualityIsEngineObjectIdentity) {
  engine::SceneObject& a = harness.scene().CreateObject("A");
  engine::SceneObject& b = harness.scene().CreateObject("B");
  SetGlobal("a", engine::Ref<engine::Object>(a));
  SetGlobal("b", engine::Ref<engine::Object>(b));
  SetGlobal("a2", engine::Ref<engine::Object>(a));
  EXPECT_TRUE(Eval(state, "result = (a == a2) and (a ~= b)").AsBool());
}

TEST_F(UserdataTest, VariantsCrossBothWays) {
  engine::SceneObject& hero = harness.scene().CreateObject("Hero");
  SetGlobal("v", engine::VariantArray{1, "two", true, engine::Ref<engine::Object>(hero),
                                      engine::VariantArray{3}});
  EXPECT_EQ(Eval(state, "result = #v .. v[2] .. tostring(v[3]) .. v[4].name .. v[5][1]").AsString(),
            "5twotrueHero3");
  engine::Variant back = state.GetObject("v");
  auto table = back.AsHostOf<binding::LuaTable>();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Length(), 5u);
  EXPECT_EQ(table->Get(4).AsObject(), &hero);
  // Unbound host types arrive as nil, with one warning per type.
  std::vector<std::string> warnings;
  binding::State logged([&](engine::LogType, const std::string& m) { warnings.push_back(m); });
  binding::PushValue(logged.L(), engine::Variant(engine::HostObject::Of(std::make_shared<int>(1))));
  binding::PushValue(logged.L(), engine::Variant(engine::HostObject::Of(std::make_shared<int>(2))));
  EXPECT_TRUE(lua_isnil(logged.L(), -1));
  lua_pop(logged.L(), 2);
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
