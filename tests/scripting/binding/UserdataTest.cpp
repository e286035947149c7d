/*
 * Registers four engine classes with a Lua state and checks how engine objects pass between C++
 * and scripts: identity, class matching of arguments, use after destruction, and variants. The
 * usual path is to push an object or variant, name it as a Lua global, run a snippet through Eval
 * or ErrorOf, and compare the `result` global or the error text. The fixture gives every test its
 * own scene and state, so globals and registrations do not carry over. Tests that destroy an
 * object step the harness before they look at it again.
 */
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
    // Base lets a Mover use Component's members, such as gameObject, and fit a parameter typed as
    // Component; speed is the one member it adds.
    binding::Class<Mover>(state, "", "Mover")
        .Base<engine::Component>()
        .Field("speed", &Mover::speed);
    // The methods take objects by reference here, by pointer in Same and by shared_ptr in Shared,
    // so the wrong-class cases below cover all three ways. Describe has three forms under one
    // name, told apart by the argument's class.
    binding::Class<engine::Texture>(state, "", "Texture")
        .Var("width", &engine::Texture::width)
        .Method("Owner", [](engine::Texture&, engine::SceneObject& o) { return o.name(); })
        .Method(
            "Describe",
            [](engine::Texture&, engine::SceneObject& o) { return "object " + o.name(); },
            [](engine::Texture&, engine::Component&) { return std::string("component"); },
            [](engine::Texture&, const std::string& s) { return "text " + s; })
        .Static("Shared", [](std::shared_ptr<engine::Texture> t) { return t->width(); });
  }

  // PushValue leaves the value on the Lua stack and lua_setglobal pops it, so the stack stays
  // level.
  void SetGlobal(const char* name, const engine::Variant& value) {
    binding::PushValue(state.L(), value);
    lua_setglobal(state.L(), name);
  }

  // Members are destroyed in reverse order, so the Lua state goes first, while the scene its
  // userdata refer to still exists.
  fixtures::FrameHarness harness;
  binding::State state;
};

TEST_F(UserdataTest, SameObjectSameUserdata) {
  engine::SceneObject& hero = harness.scene().CreateObject("Hero");
  binding::PushObject(state.L(), &hero);
  lua_setglobal(state.L(), "a");
  // One push is from a raw pointer and one from a Ref; both must give the same userdata. rawequal
  // and table keys ignore any __eq metamethod, so equal but separate userdata would fail here.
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
  // The cast hides the static type. The push has to find Mover from the object itself, or
  // `m.speed` would not resolve.
  binding::PushObject(state.L(), static_cast<engine::Component*>(&mover));
  lua_setglobal(state.L(), "m");
  EXPECT_EQ(Eval(state, "m.speed = 8 result = m.gameObject.name .. m.speed").AsString(), "Hero8");
  // The script's assignment wrote the C++ field, which started at 3, not a copy.
  EXPECT_EQ(mover.speed, 8);
}

TEST_F(UserdataTest, DestroyedObjectGivesAClearError) {
  engine::SceneObject& hero = harness.scene().CreateObject("Hero");
  binding::PushObject(state.L(), &hero);
  lua_setglobal(state.L(), "hero");
  // The script still holds its userdata when the object goes. Method calls and property reads then
  // raise an error, while tostring and GetObject quietly give "null" and nil.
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
  // One text checks two things: a reused userdata would give the empty string, and a wrong object
  // another name.
  EXPECT_EQ(Eval(state, "result = rawequal(hero, next) and '' or next.name").AsString(), "Next");
}

TEST_F(UserdataTest, AnObjectOfTheWrongClassDoesNotFitTheForm) {
  engine::SceneObject& hero = harness.scene().CreateObject("Hero");
  engine::SceneObject& gone = harness.scene().CreateObject("Gone");
  Mover& mover = hero.AddComponent<Mover>();
  // Everything is handed over as the base engine::Object, so the class checks below must rest on
  // the object's real class.
  SetGlobal("hero", engine::Ref<engine::Object>(hero));
  SetGlobal("gone", engine::Ref<engine::Object>(gone));
  SetGlobal("m", engine::Ref<engine::Object>(mover));
  SetGlobal("tex", std::shared_ptr<engine::Object>(std::make_shared<engine::Texture>("t", 4, 2)));
  // Destroyed after it became a global, so the script is left with a userdata whose object is
  // gone.
  harness.scene().Destroy(gone);
  harness.Step();

  struct Case {
    const char* code;
    const char* result;  // the value of `result`, or a substring of the error
  };
  const Case cases[] = {
      // self of the wrong class, of no class of ours, or missing
      {"hero.SetActive(tex, true)", "invalid arguments to method: SceneObject.SetActive"},
      {"hero.SetActive(m, true)", "invalid arguments to method: SceneObject.SetActive"},
      {"hero.SetActive(io.stdout, true)", "invalid arguments to method: SceneObject.SetActive"},
      {"hero.SetActive(nil, true)", "invalid arguments to method: SceneObject.SetActive"},
      // an argument of the wrong class, by reference, pointer and shared pointer
      {"tex:Owner(tex)", "invalid arguments to method: Texture.Owner"},
      {"tex:Owner(m)", "invalid arguments to method: Texture.Owner"},
      {"result = hero:Same(tex)", "invalid arguments to method: SceneObject.Same"},
      {"result = Texture.Shared(hero)", "invalid arguments to method: Texture.Shared"},
      {"result = tex:Owner(hero)", "Hero"},
      {"result = tostring(hero:Same(nil))", "nil"},
      {"result = tostring(Texture.Shared(tex))", "4"},
      // forms told apart by class; a subclass fits its base's form
      {"result = tex:Describe(hero)", "object Hero"},
      {"result = tex:Describe(m)", "component"},
      {"result = tex:Describe('x')", "text x"},
      {"tex:Describe(tex)", "invalid arguments to method: Texture.Describe"},
      // a destroyed object of the right class fits, and then says it is gone
      {"tex:Owner(gone)", "SceneObject used after destroy"},
      {"tex:Describe(gone)", "SceneObject used after destroy"},
      {"gone:SetActive(true)", "SceneObject used after destroy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Globals outlive a chunk. Without this reset, a row that sets nothing would read the value
    // the previous row left.
    state.DoString("result = nil");
    std::string error = ErrorOf(state, c.code);
    engine::Variant result = state.GetObject("result");
    // Successful rows must match exactly, failing ones by substring. A row that expects an error
    // but raises none leaves `result` nil and fails against "(no text)".
    if (error.empty())
      EXPECT_EQ(result.IsString() ? result.AsString() : "(no text)", c.result);
    else
      EXPECT_THAT(error, HasSubstr(c.result));
  }
  // Failed calls must not leave values behind on the stack either.
  EXPECT_EQ(lua_gettop(state.L()), 0);
}

TEST_F(UserdataTest, CheckNamesWhatWasExpected) {
  lua_State* L = state.L();
  binding::PushObject(L, std::make_shared<engine::Texture>("t", 4, 2));
  lua_pushnil(L);
  // Gives the text of the ArgError that Check throws, or an empty string if it accepts the value,
  // which fails both comparisons below.
  auto message = [&](int index) {
    try {
      binding::Check<engine::SceneObject>(L, index);
    } catch (const binding::ArgError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(message(1), "SceneObject expected, got Texture");
  EXPECT_EQ(message(2), "SceneObject expected, got nil");
  lua_settop(L, 0);
}

// Uses Lua's `==` and `~=` on two pushes of the same object and one of another.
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
  // Traced by the script: length 5, then "two", "true", the object's name "Hero" and the nested 3,
  // joined as "5twotrueHero3".
  SetGlobal("v", engine::VariantArray{1, "two", true, engine::Ref<engine::Object>(hero),
                                      engine::VariantArray{3}});
  EXPECT_EQ(Eval(state, "result = #v .. v[2] .. tostring(v[3]) .. v[4].name .. v[5][1]").AsString(),
            "5twotrueHero3");
  engine::Variant back = state.GetObject("v");
  // The array comes back as a handle on the Lua table, not as a VariantArray, so Get counts from 1
  // and the object is at 4.
  auto table = back.AsHostOf<binding::LuaTable>();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Length(), 5u);
  EXPECT_EQ(table->Get(4).AsObject(), &hero);
  // Unbound host types arrive as nil, with one warning per type.
  std::vector<std::string> warnings;
  // The log callback refers to `warnings`, which is declared first and so outlives this second
  // state.
  binding::State logged([&](engine::LogType, const std::string& m) { warnings.push_back(m); });
  binding::PushValue(logged.L(), engine::Variant(engine::HostObject::Of(std::make_shared<int>(1))));
  // A different value of the same type: it must arrive as nil too, but without a second warning.
  binding::PushValue(logged.L(), engine::Variant(engine::HostObject::Of(std::make_shared<int>(2))));
  EXPECT_TRUE(lua_isnil(logged.L(), -1));
  lua_pop(logged.L(), 2);
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
