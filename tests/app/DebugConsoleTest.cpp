// The debug console as the sample's start scene carries it, wired to Main and the scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Main.h"
#include "app/Registrations.h"
#include "core/AppConst.h"
#include "core/FpsWindow.h"
#include "core/LogWindow.h"
#include "core/Messenger.h"
#include "core/ServiceContext.h"
#include "core/Util.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/HeadlessScreen.h"
#include "engine/ui/InputField.h"
#include "scripting/LuaManager.h"
#include "startup/GameManager.h"
#include "tests/engine/http/HttpTestSupport.h"
#include "tests/fixtures/HttpTestServer.h"
#include "tests/fixtures/ShellHarness.h"

#ifndef SAMPLE_PACKAGE
#define SAMPLE_PACKAGE ""
#endif

using engine::LogType;
using http_test::StepUntil;
using Norvane::AppConst;
using Norvane::LuaManager;

namespace {

// The console of the sample's start scene.
nlohmann::json SampleConsole() {
  std::ifstream in(std::string(SAMPLE_PACKAGE) + "/StartScene.json");
  nlohmann::json scene = nlohmann::json::parse(in);
  for (auto& object : scene["objects"])
    if (object["name"] == "LogCanvas") return object;
  return nullptr;
}

// A headless screen that prints into memory.
class CapturedScreen {
 public:
  explicit CapturedScreen(engine::Engine& engine)
      : out_(open_memstream(&buffer_, &size_)), screen_(engine, out_, false) {}
  ~CapturedScreen() {
    std::fclose(out_);
    std::free(buffer_);
  }
  engine::ui::HeadlessScreen& screen() { return screen_; }
  std::string Text() {
    std::fflush(out_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* out_;
  engine::ui::HeadlessScreen screen_;
};

class StartUpLogger : public engine::Lifetime {
 public:
  void OnStart() { Util::LogError("start-up error"); }
};

class DebugConsoleTest : public ::testing::Test {
 protected:
  DebugConsoleTest() {
    Norvane::GameManager::ResetForTests();
    server.ServeBytes("/", "");
    AppConst::SetLogUrl(server.Url("/"));
    RegisterComponents(h.engine().components());
    h.engine().device().persistentDataPath = ::testing::TempDir() + "console";
    Messenger::AddListener("StartGame", &logger, &StartUpLogger::OnStart);
    // The console comes after GameManager: Main installs its hook before its own Awake.
    nlohmann::json objects = nlohmann::json::parse(R"([
      {"name": "Canvas", "children": [{"name": "UIRoot"}]},
      {"name": "GameManager", "components": [{"type": "Main", "fields": {
        "isReleaseResMode": false, "isUpdateModel": false, "isTestMode": true,
        "isEditorRes": false, "logWindow": {"ref": "LogCanvas"},
        "fpsShow": {"ref": "LogCanvas/FpsShow"}}}]}])");
    objects.push_back(SampleConsole());
    engine::SceneLoader::Instantiate(h.engine(), objects);
    console = h.scene().Find("LogCanvas")->GetComponent<LogWindow>();
    host = GetComponent2<LuaManager>();
    host->Open();
    // The start-up's own errors (this test's data folder is empty) go out first.
    EXPECT_TRUE(StepUntil(h, [&] { return server.RequestCount("/") >= Sent(); }));
    h.Step(3);
  }
  // Entries the console sends: errors and exceptions.
  int Sent() const {
    int count = 0;
    for (auto& entry : console->allLog)
      count += entry->starts_with("error: ") || entry->starts_with("exception: ");
    return count;
  }
  ~DebugConsoleTest() override { Norvane::GameManager::ResetForTests(); }
  void Run(const std::string& code) { host->lua->DoString(code); }
  bool Recorded(const std::string& prefix) const {
    for (auto& entry : console->allLog)
      if (entry->starts_with(prefix)) return true;
    return false;
  }

  fixtures::HttpTestServer server;
  StartUpLogger logger;
  fixtures::ShellHarness h;
  LogWindow* console = nullptr;
  LuaManager* host = nullptr;
};

TEST_F(DebugConsoleTest, MainInstallsTheHookBeforeAnythingElseIsLogged) {
  ASSERT_NE(console, nullptr);
  EXPECT_TRUE(Recorded("error: start-up error\n"));
  EXPECT_EQ(server.RequestCount("/"), Sent());
}

TEST_F(DebugConsoleTest, ScriptsOpenTheConsoleAndThePersonPagesThroughIt) {
  CapturedScreen captured(h.engine());
  h.Step();
  captured.screen().Refresh();
  EXPECT_EQ(captured.Text(), "");  // hidden until the scripts open it

  Run("Util.OpenLogWindow()");
  EXPECT_TRUE(console->offsetObj->activeSelf());
  EXPECT_TRUE(h.scene().Find("LogCanvas/FpsShow")->activeSelf());
  // The first window counts its opening frame too (17 frames in 16 intervals); the next
  // ones read the frame rate.
  h.Step(40);
  captured.screen().Refresh();
  EXPECT_EQ(captured.Text(), "[ log ]\n[ lua ]\nFps:30\n");

  auto log = captured.screen().FindVisibleButton("log");
  ASSERT_TRUE(log);
  log->Click();
  captured.screen().Refresh();
  const std::string shown = captured.Text();
  EXPECT_NE(shown.find("\n1/"), std::string::npos) << shown;
  EXPECT_NE(shown.find("error: start-up error\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[ next ]"), std::string::npos) << shown;
}

TEST_F(DebugConsoleTest, OpenLogWindowNeedsTheEntryComponent) {
  Main* main = h.scene().Find("GameManager")->GetComponent<Main>();
  h.scene().Destroy(*main);
  h.Step();
  Run("Util.OpenLogWindow()");  // GameManager without Main
  EXPECT_FALSE(console->offsetObj->activeSelf());
  h.scene().Find("GameManager")->setName("Other");
  Util::OpenLogWindow();  // no GameManager at all
  EXPECT_FALSE(console->offsetObj->activeSelf());
}

TEST_F(DebugConsoleTest, ScriptFunctionsLearnTheOutcomeOnce) {
  server.ServeError("/fail", 500);
  Run(R"(
    results = {}
    local function record(name)
      return function(ok)
        results[#results + 1] = name .. "=" .. tostring(ok)
        if ok and name == "raising" then error("no thanks") end
      end
    end
    Util.PostLogInfo("a", record("ok"))
    Util.PostLogInfo("b", record("raising"))
    Util.PostLogInfo("c")
  )");
  AppConst::WebUrlLog = server.Url("/fail");
  Run(R"(Util.PostLogInfo("d", function(ok) results[#results + 1] = "fail=" .. tostring(ok) end))");
  auto count = [&] {
    Run("count = #results");
    return host->GetObject("count").AsNumber();
  };
  ASSERT_TRUE(StepUntil(h, [&] { return count() >= 4; }));
  h.Step(5);
  EXPECT_EQ(count(), 4);
  Run("summary = table.concat(results, ' ')");
  // Completions come in whatever order the answers do; each function's own calls keep theirs.
  const std::string summary = host->GetObject("summary").AsString();
  for (const char* part : {"ok=true", "raising=true", "raising=false", "fail=false"})
    EXPECT_NE(summary.find(part), std::string::npos) << summary;
  EXPECT_LT(summary.find("raising=true"), summary.find("raising=false"));
  EXPECT_TRUE(h.logs().Messages(LogType::Exception).empty());
}

TEST_F(DebugConsoleTest, AScriptRestartBeforeTheAnswerLeavesTheFunctionAlone) {
  server.ServeStallBeforeHeaders("/slow", "");
  AppConst::WebUrlLog = server.Url("/slow");
  Run(R"(Util.PostLogInfo("x", function(ok) error("must not run") end))");
  ASSERT_TRUE(server.WaitForStalled(1));
  host->Close();
  h.Step(2);
  host->Open();
  server.ReleaseStalls();
  ASSERT_TRUE(StepUntil(h, [&] { return server.RequestCount("/slow") == 1; }));
  h.Step(30);
  EXPECT_TRUE(h.logs().Messages(LogType::Exception).empty());
  EXPECT_EQ(host->lua->liveHandles(), 0);
}

TEST_F(DebugConsoleTest, ScriptBoxRunsItsTextAndAFailingScriptIsReported) {
  Run(R"(
    Game = Game or {}
    function Game.RunLuaForString(text)
      ran = text
      if text == "fail" then error("bad text") end
    end
    Util.OpenLogWindow()
  )");
  h.Step();
  console->isShowLuaTestBtn->Click();
  console->luaTestInputField->text = "print('hi')";
  console->okLuaTestBtn->Click();
  EXPECT_EQ(host->GetObject("ran").AsString(), "print('hi')");

  const int before = server.RequestCount("/");
  console->luaTestInputField->text = "fail";
  console->okLuaTestBtn->Click();
  EXPECT_TRUE(Recorded("exception: listener of LogCanvas/Offset/ScriptBox/Run failed:"));
  ASSERT_TRUE(server.WaitForRequests("/", before + 1));
  EXPECT_NE(server.LastRequest("/")->body.find("bad text"), std::string::npos);
}

}  // namespace
