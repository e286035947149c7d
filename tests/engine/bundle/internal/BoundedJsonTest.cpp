#include "engine/bundle/internal/BoundedJson.h"

#include <gtest/gtest.h>

#include "tests/fixtures/HostileJson.h"

namespace {

using engine::internal::JsonBudget;
using engine::internal::JsonShape;
using engine::internal::ParseBoundedJson;
using json = nlohmann::json;
namespace hostile = fixtures::hostile;

std::optional<json> Parse(const std::string& text, std::string& error,
                          const JsonShape& shape = {}) {
  JsonBudget budget;
  return ParseBoundedJson(text, "doc", shape, budget, error);
}

// What the bounded parse builds is what the library's own parse builds.
TEST(BoundedJsonTest, BuildsWhatTheLibraryParses) {
  const char* documents[] = {
      "null",
      "true",
      "-12",
      "18446744073709551615",
      "2.5e-3",
      R"("caf\u00e9 \"q\" \n")",
      "[]",
      "{}",
      R"([1, [2, [3, {}]], {"a": [true, null]}])",
      R"({"b": 1, "a": {"c": [1.5, "x"], "d": {}}, "": ""})",
      R"({"k": 1, "k": [2, 3]})",  // a repeated key keeps the last value
      " \n\t[1 , 2]\r\n",
  };
  for (const char* text : documents) {
    std::string error;
    auto parsed = Parse(text, error);
    ASSERT_TRUE(parsed) << text << ": " << error;
    EXPECT_EQ(*parsed, json::parse(text)) << text;
  }
}

struct RefusalCase {
  const char* name;
  std::string text;
  JsonShape shape;
  JsonBudget budget;
  const char* reason;  // empty: parses
};

TEST(BoundedJsonTest, RefusesPastEachCapAndAcceptsUpToIt) {
  const JsonShape any;
  const JsonBudget plenty;
  const JsonShape depth3{.maxDepth = 3};
  const JsonShape width2{.maxWidth = 2};
  const JsonBudget values5{.maxValues = 5};
  const JsonBudget text4{.maxTextBytes = 4};
  const RefusalCase cases[] = {
      {"depth at the cap", "[[{}]]", depth3, plenty, ""},
      {"depth past the cap", "[[{\"a\": []}]]", depth3, plenty, "nested more than 3 levels deep"},
      {"deep beyond reason", hostile::Deep(100000), any, plenty, "nested more than 128 levels"},
      {"width at the cap", R"([1, {"a": 1, "b": [1, 2]}])", width2, plenty, ""},
      {"array past the width", "[1, 2, 3]", width2, plenty, "more than 2 elements"},
      {"object past the width", R"({"a": 1, "b": 2, "c": 3})", width2, plenty,
       "more than 2 elements"},
      {"values at the budget", "[1, [2], 3]", any, values5, ""},
      {"values past the budget", "[1, [2], 3, 4]", any, values5, "more than 5 JSON values"},
      {"containers count as values", "[[], [], [], [], []]", any, values5, "more than 5"},
      {"text at the budget", R"({"ab": "cd"})", any, text4, ""},
      {"string past the text budget", R"(["abcde"])", any, text4, "more than 4 bytes of JSON"},
      {"key past the text budget", R"({"abc": "de"})", any, text4, "more than 4 bytes of JSON"},
      {"syntax error", "[1, 2", any, plenty, "doc: [json.exception.parse_error.101]"},
      {"trailing bytes", "[1] 2", any, plenty, "parse_error"},
      {"empty text", "", any, plenty, "parse_error"},
      {"number out of range", "1e999", any, plenty, "number overflow"},
      {"bad UTF-8 in a string", "\"\xff\"", any, plenty, "invalid string"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    JsonBudget budget = c.budget;
    std::string error;
    auto parsed = ParseBoundedJson(c.text, "doc", c.shape, budget, error);
    if (*c.reason == '\0') {
      EXPECT_TRUE(parsed) << error;
      EXPECT_EQ(*parsed, json::parse(c.text));
      continue;
    }
    EXPECT_FALSE(parsed);
    EXPECT_EQ(error.rfind("doc: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// One budget spans every document parsed with it, as it spans every entry of a bundle.
TEST(BoundedJsonTest, BudgetIsSharedAcrossDocuments) {
  JsonBudget budget{.maxValues = 10, .maxTextBytes = 6};
  std::string error;
  EXPECT_TRUE(ParseBoundedJson("[1, 2, 3, 4]", "a", {}, budget, error));
  EXPECT_TRUE(ParseBoundedJson(R"(["xyz"])", "b", {}, budget, error));
  EXPECT_EQ(budget.values, 7u);
  EXPECT_EQ(budget.textBytes, 3u);
  EXPECT_FALSE(ParseBoundedJson(R"({"abcd": 1})", "c", {}, budget, error));
  EXPECT_EQ(error, "c: more than 6 bytes of JSON strings in the bundle");
  EXPECT_FALSE(ParseBoundedJson("[1, 2, 3]", "d", {}, budget, error));
  EXPECT_EQ(error, "d: more than 10 JSON values in the bundle");
}

}  // namespace
