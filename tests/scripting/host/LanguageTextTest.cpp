#include "scripting/LanguageText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "tests/fixtures/ShellHarness.h"
#include "tests/scripting/host/ScriptWorld.h"

namespace {

class LanguageTextTest : public ::testing::Test {
 protected:
  LanguageTextTest() {
    w.Run(R"(
      LanguageManager = { asked = {} }
      local texts = { [1] = 'Welcome', [2] = 42 }
      function LanguageManager.GetVal(id)
        table.insert(LanguageManager.asked, id)
        return texts[id]
      end)");
  }

  // A label showing "scene" with a LanguageText for `id`; its text once its first frame ran.
  engine::ui::Text& Label(int id, bool withText = true) {
    std::string name = "Label" + std::to_string(++labels_);
    std::string txt = withText ? R"(, "txt": {"ref": ")" + name + R"("})" : "";
    auto tops = w.Build(R"({"name": ")" + name + R"(", "components": [
      {"type": "Text", "fields": {"text": "scene"}},
      {"type": "LanguageText", "fields": {"languageId": )" +
                        std::to_string(id) + txt + "}}]}");
    h.Step();
    return *tops[0]->GetComponent<engine::ui::Text>();
  }
  std::string Asked() {
    w.Run("AskedText = table.concat(LanguageManager.asked, ' ')");
    return w.host->GetObject("AskedText").AsString();
  }

  fixtures::ShellHarness h;
  scripttest::ScriptWorld w{h};
  int labels_ = 0;
};

}  // namespace

TEST_F(LanguageTextTest, LabelsShowTheScriptsTextAndShareTheCache) {
  struct Row {
    int id;
    const char* shown;
    const char* asked;  // every id the scripts were asked for so far
    bool cached;
  };
  const Row rows[] = {
      {1, "Welcome", "1", true},      {1, "Welcome", "1", true},  // the second from the cache
      {2, "42", "1 2", true},         {3, "scene", "1 2 3", false},
      {3, "scene", "1 2 3 3", false},  // a nil answer is asked again
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(Label(row.id).text, row.shown);
    EXPECT_EQ(Asked(), row.asked);
    EXPECT_EQ(LanguageText::allTxts.contains(row.id), row.cached);
  }
  EXPECT_EQ(LanguageText::allTxts.at(2), "42");
}

TEST_F(LanguageTextTest, ResetMakesNewLabelsAskAgainAndLeavesShownOnesAlone) {
  engine::ui::Text& first = Label(1);
  w.Run("LanguageText.Reset(); LanguageManager.GetVal = function() return 'Bienvenue' end");
  EXPECT_TRUE(LanguageText::allTxts.empty());
  EXPECT_EQ(Label(1).text, "Bienvenue");
  EXPECT_EQ(first.text, "Welcome");
}

TEST_F(LanguageTextTest, WithoutScriptsOrLabelNothingChanges) {
  EXPECT_EQ(Label(1, false).text, "scene");  // no label: nothing asked
  EXPECT_EQ(Asked(), "");
  w.Run("LanguageManager.GetVal = nil");
  EXPECT_EQ(Label(1).text, "scene");
  EXPECT_EQ(h.logs().Count("script function not found: LanguageManager.GetVal"), 1);
  ServiceContext::mySelf.reset();  // before the scripts start
  EXPECT_EQ(Label(1).text, "scene");
  EXPECT_TRUE(LanguageText::allTxts.empty());
}

TEST_F(LanguageTextTest, ScriptsReadAndWriteTheIdAndTheLabel) {
  LanguageText& lt = *Label(1).gameObject().GetComponent<LanguageText>();
  w.Run(
      "function Look(lt) Rec('lt', lt.languageId, lt.txt.text); lt.languageId = 9; lt.txt = nil "
      "end");
  w.host->CallFunctionArgNoReture("Look", engine::Variant(engine::Ref<engine::Object>(&lt)));
  EXPECT_EQ(w.TakeCalls(), "lt(1, 'Welcome')");
  EXPECT_EQ(lt.languageId, 9);
  EXPECT_FALSE(lt.txt);
}
