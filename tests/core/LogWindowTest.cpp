/*
 * Follows log entries from the engine's log into the console's lists and on to its labels. The
 * fixture builds a console and steps one frame to connect the buttons. LogWindow then stores each
 * written entry in allLog and, under its type number, in logDic. New entries do not redraw the
 * labels, so tests click a button or call SetContent before reading the text. The last test binds
 * a recording script host to see what the script box sends.
 */
#include "core/LogWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/AppConst.h"
#include "core/IScriptHost.h"
#include "core/ServiceContext.h"
#include "engine/Engine.h"
#include "tests/core/ConsoleScene.h"
#include "tests/fixtures/ShellHarness.h"

using console_test::ConsoleScene;
using engine::LogType;
using Norvane::AppConst;

namespace {

class LogWindowTest : public ::testing::Test {
 protected:
  LogWindowTest() {
    AppConst::isPostLogInfo = false;  // uploads have tests of their own
    h.Step();                         // the console connects its buttons
  }
  void Log(LogType type, const std::string& message, const std::string& trace = "trace") {
    h.engine().log().WriteWithTrace(type, message, trace);
  }
  void LogNumbered(int count) {
    for (int i = 1; i <= count; ++i) Log(LogType::Log, "m" + std::to_string(i));
  }
  // What the content label shows for entries `first` to `last` of LogNumbered.
  static std::string Entries(int first, int last) {
    // Entries(2, 2) gives "log: m2", a line break, "trace" and a closing line break. The stored
    // entries lack that last break; it is added when the page text is put together.
    std::string text;
    for (int i = first; i <= last; ++i) text += "log: m" + std::to_string(i) + "\ntrace\n";
    return text;
  }

  fixtures::ShellHarness h;
  ConsoleScene console{h.scene()};
};

TEST_F(LogWindowTest, EntriesCarryTheirTypesPrefixAndTrace) {
  struct Row {
    // A plain number instead of LogType, so that a row can hold 7, which has no prefix of its own.
    int type;
    std::string entry;
  };
  const std::vector<Row> rows = {
      {0, "error: text\nat a"},     {1, "assert: text\nat a"},
      {2, "warning: text\nat a"},   {3, "log: text\nat a"},
      {4, "exception: text\nat a"}, {7, "null: text\nat a"},  // a type the table does not know
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    // Empties both lists, so the size checks below see this row's entry alone.
    console.window->OnClearLogClick();
    Log(static_cast<LogType>(row.type), "text", "at a");
    ASSERT_EQ(console.window->allLog.size(), 1u);
    EXPECT_EQ(*console.window->allLog.back(), row.entry);
    ASSERT_EQ(console.window->logDic.size(), 1u);
    EXPECT_EQ(*console.window->logDic.at(row.type).back(), row.entry);
  }
  EXPECT_EQ(LogWindow::GetLogString(-1), "null: ");
}

TEST_F(LogWindowTest, PagesThroughTheEntries) {
  struct Row {
    std::string name;
    std::function<void()> step;
    std::string page;
    std::string content;
  };
  // The rows are one session: each step starts from the page the row before left, so their order
  // matters. 25 entries at 10 a page make 3 pages, the last with entries 21 to 25. The page count
  // changes on a refresh, not when an entry arrives.
  const std::vector<Row> rows = {
      {"opened with no entries", [&] { console.show->Click(); }, "1/1", ""},
      {"25 entries arrive: the page stays as it was", [&] { LogNumbered(25); }, "1/1", ""},
      {"next stops at the page count of the last refresh", [&] { console.next->Click(); }, "1/1",
       ""},
      {"reopened", [&] { console.close->Click(), console.show->Click(); }, "1/3", Entries(1, 10)},
      {"next", [&] { console.next->Click(); }, "2/3", Entries(11, 20)},
      {"last", [&] { console.last->Click(); }, "3/3", Entries(21, 25)},
      {"next on the last page", [&] { console.next->Click(); }, "3/3", Entries(21, 25)},
      {"previous", [&] { console.previous->Click(); }, "2/3", Entries(11, 20)},
      {"first", [&] { console.first->Click(); }, "1/3", Entries(1, 10)},
      {"previous on the first page", [&] { console.previous->Click(); }, "1/3", Entries(1, 10)},
      {"clear on page 3", [&] { console.last->Click(), console.clear->Click(); }, "1/1", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.step();
    EXPECT_EQ(console.page->text, row.page);
    EXPECT_EQ(console.content->text, row.content);
  }
  EXPECT_TRUE(console.window->logDic.empty());
  EXPECT_TRUE(console.window->allLog.empty());
}

TEST_F(LogWindowTest, ClosingReturnsToPageOneAndTheScrollViewToItsTop) {
  LogNumbered(25);
  console.show->Click();
  console.last->Click();
  console.scroll->SetNormalizedPosition({0.5f, 0.2f});
  console.close->Click();
  EXPECT_FALSE(console.panel->activeSelf());
  EXPECT_EQ(console.window->curPage, 1);
  EXPECT_EQ(console.window->maxPage, 1);
  console.show->Click();
  EXPECT_EQ(console.page->text, "1/3");
  // Only the height is reset: y goes from 0.2 to 1, the top, while x keeps its 0.5.
  EXPECT_EQ(console.scroll->normalizedPosition(), (engine::Vec2{0.5f, 1.0f}));
}

TEST_F(LogWindowTest, PageSizesBelowOneCountAsOne) {
  // Used as they stand, 0 would divide by zero and -5 would give a negative page count. Counted as
  // 1, each size turns 3 entries into 3 pages of one entry.
  for (int32_t perPage : {1, 0, -5}) {
    SCOPED_TRACE(perPage);
    console.window->OnClearLogClick();
    console.window->everyPageNum = perPage;
    LogNumbered(3);
    console.window->SetContent();
    EXPECT_EQ(console.page->text, "1/3");
    console.window->OnRightClick();
    EXPECT_EQ(console.content->text, Entries(2, 2));
  }
}

TEST_F(LogWindowTest, ErrorOnlyViewShowsErrorsAndNothingElse) {
  console.show->Click();
  console.errorsOnly->SetIsOn(true);
  EXPECT_EQ(console.page->text, "1/1");  // no error recorded yet
  EXPECT_EQ(console.content->text, "");
  // Exceptions and asserts have type numbers of their own, so the error view, which shows type 0,
  // leaves them out.
  Log(LogType::Exception, "thrown");
  Log(LogType::Assert, "asserted");
  Log(LogType::Warning, "warned");
  console.window->SetContent();
  EXPECT_EQ(console.content->text, "");  // no list of errors yet
  for (int i = 1; i <= 12; ++i) Log(LogType::Error, "e" + std::to_string(i));
  console.window->SetContent();
  console.last->Click();
  EXPECT_EQ(console.page->text, "2/2");
  EXPECT_EQ(console.content->text, "error: e11\ntrace\nerror: e12\ntrace\n");
  // Switching the view goes back to page 1 of all entries.
  console.errorsOnly->SetIsOn(false);
  // The 3 earlier entries and the 12 errors make 15, hence 2 pages. The first 20 characters reach
  // two letters into the oldest entry's trace, which shows that the other types are back in order
  // of arrival.
  EXPECT_EQ(console.page->text, "1/2");
  EXPECT_EQ(console.content->text.substr(0, 20), "exception: thrown\ntr");
}

TEST_F(LogWindowTest, ListsKeepTheNewestEntries) {
  console.window->maxLogCount = 3;
  LogNumbered(5);
  Log(LogType::Error, "e");
  // The limit holds for each list by itself. Six entries leave m4, m5 and e in allLog, while the
  // list for type 3 still has m3, m4 and m5, so an entry can be gone from one and present in the
  // other.
  ASSERT_EQ(console.window->allLog.size(), 3u);
  EXPECT_EQ(*console.window->allLog.front(), "log: m4\ntrace");
  ASSERT_EQ(console.window->logDic.at(3).size(), 3u);
  EXPECT_EQ(*console.window->logDic.at(3).front(), "log: m3\ntrace");
  EXPECT_EQ(console.window->logDic.at(0).size(), 1u);
}

TEST_F(LogWindowTest, TheHookIsInstalledOnceAndGoesWithTheConsole) {
  console.window->InitLog();  // a second call (as Main makes) adds no second hook
  Log(LogType::Log, "once");
  EXPECT_EQ(console.window->allLog.size(), 1u);

  // The step lets the destroy take effect before the next entry is written; a hook left behind
  // would then call into a destroyed window.
  h.scene().Destroy(console.window->gameObject());
  h.Step();
  Log(LogType::Error, "after the console");  // reaches nothing
  EXPECT_TRUE(h.logs().Contains("after the console"));
}

// The script box hands its text to the scripts; without a Lua host it does nothing.
class RecordingHost : public engine::Component, public IScriptHost {
 public:
  // Filled by CallFunctionArgNoReture alone; a call through one of the other methods leaves no
  // trace here.
  std::vector<std::string> calls;
  bool IsInitLua() const override { return true; }
  void CallFunctionNoReture(const std::string&) override {}
  void CallFunctionArgNoReture(const std::string& name, const engine::Variant& obj) override {
    calls.push_back(name + "(" + obj.AsString() + ")");
  }
  void CallFunctionArg2NoReture(const std::string&, const engine::Variant&,
                                const engine::Variant&) override {}
  void CallFunctionArg3NoReture(const std::string&, const engine::Variant&, const engine::Variant&,
                                const engine::Variant&) override {}
  engine::Variant CallFunctionAndReture(const std::string&) override { return {}; }
  engine::Variant CallFunctionArgAndReture(const std::string&, const engine::Variant&) override {
    return {};
  }
  void LuaGC() override {}
};

class TestContext : public ServiceContext {
 public:
  engine::Injector& bindings() { return *injector_; }
};

TEST_F(LogWindowTest, ScriptBoxSendsItsTextToTheScripts) {
  console.showScript->Click();
  EXPECT_TRUE(console.scriptBox->activeSelf());
  // Set once for all three clicks on run: the first two send nothing and must leave the text in
  // place for the third.
  console.input->text = "print(1)";
  console.run->Click();  // no service context: nothing happens

  auto context = std::make_shared<TestContext>();
  ServiceContext::mySelf = context;
  console.run->Click();  // no Lua host bound
  auto& host = h.scene().CreateObject("GameManager").AddComponent<RecordingHost>();
  // The host is bound long after the console was set up, so the window has to look it up at the
  // click.
  context->bindings().BindAs<IScriptHost>(engine::Ref<RecordingHost>(host));
  console.run->Click();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Game.RunLuaForString(print(1))"}));

  console.closeScript->Click();
  EXPECT_FALSE(console.scriptBox->activeSelf());
  EXPECT_TRUE(h.logs().Messages(LogType::Exception).empty());
}

}  // namespace
