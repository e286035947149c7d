#include "scripting/binding/Class.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/scripting/binding/BindingTestSupport.h"

namespace {

using bindingtest::ErrorOf;
using bindingtest::Eval;
using ::testing::HasSubstr;

struct Counter {
  Counter() = default;
  explicit Counter(int start) : value(start) {}
  int value = 0;
  std::string label;
  int Add(int n) { return value += n; }
  int Get() const { return value; }
  void Set(int v) { value = v; }
};

struct SpecialCounter : Counter {
  int Twice() const { return value * 2; }
};

int gStaticLevel = 1;

class ClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gStaticLevel = 1;
    binding::Class<Counter>(state, "Norvane", "Counter")
        .Constructor<>()
        .New([](int start) { return std::make_shared<Counter>(start); })
        .Method(
            "Add", &Counter::Add,
            [](Counter& c, const std::string& text) {
              return c.Add(static_cast<int>(text.size()));
            },
            [](Counter& c, int a, int b) { return c.Add(a + b); })
        .Method("Fail", [](Counter&) -> int { throw std::runtime_error("counter jammed"); })
        .Var("Value", &Counter::Get, &Counter::Set)
        .Var("Doubled", [](const Counter& c) { return c.value * 2; })
        .Field("label", &Counter::label)
        .Static("Sum", [](int a, int b) { return a + b; })
        .StaticVar(
            "Level", [] { return gStaticLevel; }, [](int v) { gStaticLevel = v; })
        .StaticVar("Version", [] { return std::string("1.0"); })
        .Const("Max", 100);
    binding::Class<SpecialCounter>(state, "Norvane", "SpecialCounter")
        .Base<Counter>()
        .Constructor<>()
        .Method("Twice", &SpecialCounter::Twice);
    binding::Library(state, "ChannelSdk", "Tools").Static("Echo", [](const std::string& s) {
      return s;
    });
  }

  binding::State state;
};

TEST_F(ClassTest, OverloadsAreChosenByCountAndTypes) {
  struct Case {
    const char* code;
    double expected;
  };
  const Case cases[] = {
      {"local c = Norvane.Counter.New() result = c:Add(5)", 5},
      {"local c = Norvane.Counter.New(10) result = c:Add('abc')", 13},
      {"local c = Norvane.Counter.New(1) result = c:Add(2, 3)", 6},
      {"result = Norvane.Counter.Sum(2, 40)", 42},
      {"local c = Norvane.SpecialCounter.New() c:Add(4) result = c:Twice()", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Eval(state, c.code).AsNumber(), c.expected);
  }
}

TEST_F(ClassTest, NoFittingFormNamesTheFullMethod) {
  const char* calls[] = {
      "Norvane.Counter.New():Add()",         // too few
      "Norvane.Counter.New():Add(1, 2, 3)",  // too many
      "Norvane.Counter.New():Add(true)",     // wrong type
      "Norvane.Counter.New():Add({})",
  };
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    EXPECT_THAT(ErrorOf(state, call),
                HasSubstr("invalid arguments to method: Norvane.Counter.Add"));
  }
  EXPECT_THAT(ErrorOf(state, "Norvane.Counter.New('x')"),
              HasSubstr("invalid arguments to method: Norvane.Counter.New"));
  EXPECT_THAT(ErrorOf(state, "Norvane.Counter.Sum(1)"),
              HasSubstr("invalid arguments to method: Norvane.Counter.Sum"));
  // The self argument must be of the class (or a subclass) too.
  EXPECT_THAT(ErrorOf(state, "local c = Norvane.Counter.New() c.Add(io.stdout, 1)"),
              HasSubstr("invalid arguments to method: Norvane.Counter.Add"));
  EXPECT_THAT(ErrorOf(state,
                      "local c = Norvane.Counter.New() local s = Norvane.SpecialCounter.New() "
                      "s.Twice(c)"),
              HasSubstr("invalid arguments to method: Norvane.SpecialCounter.Twice"));
}

TEST_F(ClassTest, IntegerParametersTakeOnlyNumbersInTheirRange) {
  binding::Library(state, "", "Numbers")
      .Static("U32", [](uint32_t v) { return static_cast<double>(v); })
      .Static("I32", [](int32_t v) { return static_cast<double>(v); })
      .Static("U8", [](uint8_t v) { return static_cast<double>(v); })
      .Static("I64", [](int64_t v) { return static_cast<double>(v); })
      .Static("F", [](float v) { return static_cast<double>(v); });
  struct Case {
    const char* call;
    double value;       // the result, when `error` is null
    const char* error;  // a substring of the error
  };
  const char* range = "number out of range for an integer argument";
  const Case cases[] = {
      {"Numbers.U32(0/0)", 0, range},  // NaN
      {"Numbers.I32(0/0)", 0, range},
      {"Numbers.I32(1/0)", 0, range},
      {"Numbers.I32(-1/0)", 0, range},
      {"Numbers.U32(-1)", 0, "-1 (0 to 4294967295)"},  // negative where unsigned
      {"Numbers.U32(4294967296)", 0, range},
      {"Numbers.I32(2147483648)", 0, "2147483648 (-2147483648 to 2147483647)"},
      {"Numbers.I32(-2147483649)", 0, range},
      {"Numbers.U8(256)", 0, range},
      {"Numbers.I64(2^63)", 0, range},
      {"Numbers.U32(4294967295)", 4294967295.0, nullptr},
      {"Numbers.I32(-2147483648)", -2147483648.0, nullptr},
      {"Numbers.I64(-2^63)", -9223372036854775808.0, nullptr},
      {"Numbers.U8(255)", 255, nullptr},
      // fractions are truncated toward zero, then checked
      {"Numbers.I32(2.7)", 2, nullptr},
      {"Numbers.I32(-2.7)", -2, nullptr},
      {"Numbers.U32(-0.5)", 0, nullptr},
      {"Numbers.U32(4294967295.5)", 4294967295.0, nullptr},
      {"Numbers.I32(2147483647.9)", 2147483647, nullptr},
      {"Numbers.F(0.5)", 0.5, nullptr},
      // a number is what fits an integer parameter: no text, no boolean
      {"Numbers.I32('1')", 0, "invalid arguments to method: Numbers.I32"},
      {"Numbers.I32(true)", 0, "invalid arguments to method: Numbers.I32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    std::string code = std::string("result = ") + c.call;
    if (c.error != nullptr)
      EXPECT_THAT(ErrorOf(state, code), HasSubstr(c.error));
    else
      EXPECT_EQ(Eval(state, code).AsNumber(), c.value);
  }
}

TEST_F(ClassTest, ErrorsCarryTheScriptPosition) {
  EXPECT_THAT(ErrorOf(state, "\n\nNorvane.Counter.New():Add()"),
              HasSubstr(":3: invalid arguments"));
}

TEST_F(ClassTest, CppExceptionBecomesScriptErrorThatScriptsCanCatch) {
  EXPECT_THAT(ErrorOf(state, "Norvane.Counter.New():Fail()"), HasSubstr("counter jammed"));
  engine::Variant caught =
      Eval(state,
           "local ok, err = pcall(function() Norvane.Counter.New():Fail() end) "
           "result = (not ok) and err");
  EXPECT_THAT(caught.AsString(), HasSubstr("counter jammed"));
}

TEST_F(ClassTest, VariablesAndConstants) {
  EXPECT_EQ(Eval(state,
                 "local c = Norvane.Counter.New(3) c.Value = c.Value + 4 c.label = 'x' "
                 "result = c.Value * 10 + c.Doubled + #c.label")
                .AsNumber(),
            70 + 14 + 1);
  EXPECT_EQ(Eval(state, "result = Norvane.SpecialCounter.New().Doubled").AsNumber(), 0);
  EXPECT_EQ(Eval(state, "Norvane.Counter.Level = 7 result = Norvane.Counter.Level").AsNumber(), 7);
  EXPECT_EQ(gStaticLevel, 7);
  EXPECT_EQ(Eval(state, "result = Norvane.Counter.Max + #Norvane.Counter.Version").AsNumber(), 103);
  EXPECT_TRUE(Eval(state, "result = Norvane.Counter.New().Missing == nil").AsBool());

  EXPECT_THAT(ErrorOf(state, "Norvane.Counter.New().Doubled = 1"),
              HasSubstr("Norvane.Counter.Doubled is read-only"));
  EXPECT_THAT(ErrorOf(state, "Norvane.Counter.Max = 1"),
              HasSubstr("Norvane.Counter.Max is read-only"));
  EXPECT_THAT(ErrorOf(state, "Norvane.Counter.Version = 'x'"),
              HasSubstr("Norvane.Counter.Version is read-only"));
  EXPECT_THAT(ErrorOf(state, "Norvane.Counter.New().Nope = 1"), HasSubstr("has no member Nope"));
  EXPECT_THAT(ErrorOf(state, "Norvane.Counter.New().Value = 'x'"),
              HasSubstr("invalid arguments to method: Norvane.Counter.Value"));
  EXPECT_EQ(Eval(state, "result = Norvane.Counter.Max").AsNumber(), 100);
}

TEST_F(ClassTest, NamespacesKindsAndTextForms) {
  EXPECT_EQ(Eval(state, "result = ChannelSdk.Tools.Echo('hi')").AsString(), "hi");
  EXPECT_EQ(Eval(state, "result = tostring(Norvane.Counter.New())").AsString(), "Norvane.Counter");
  EXPECT_TRUE(Eval(state, "result = ChannelSdk.Tools.New == nil").AsBool());
  EXPECT_THAT(ErrorOf(state, "ChannelSdk.Tools.Echo(1)"),
              HasSubstr("invalid arguments to method: ChannelSdk.Tools.Echo"));
}

TEST_F(ClassTest, SharedInstancesKeepTheirObjectAndStackStaysBalanced) {
  int top = lua_gettop(state.L());
  state.DoString("keep = Norvane.Counter.New(9)");
  engine::Variant kept = state.GetObject("keep");
  state.DoString("keep = nil collectgarbage()");
  auto counter = kept.AsHostOf<Counter>();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->value, 9);
  EXPECT_EQ(lua_gettop(state.L()), top);
}

TEST(ClassRegistrationTest, RejectsAnUnregisteredBaseAndATwiceRegisteredClass) {
  binding::State state;
  EXPECT_THROW(binding::Class<SpecialCounter>(state, "", "SpecialCounter").Base<Counter>(),
               std::logic_error);
  binding::Class<Counter>(state, "", "Counter");
  EXPECT_THROW(binding::Class<Counter>(state, "", "Counter"), std::logic_error);
}

}  // namespace
