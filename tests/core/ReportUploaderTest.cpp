#include "core/ReportUploader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AppConst.h"
#include "core/Util.h"
#include "tests/core/ConsoleScene.h"
#include "tests/engine/http/HttpTestSupport.h"
#include "tests/fixtures/HttpTestServer.h"
#include "tests/fixtures/ShellHarness.h"

using engine::LogType;
using http_test::StepUntil;
using Norvane::AppConst;

namespace {

// What a script function went through.
struct Calls {
  std::vector<bool> args;
  int released = 0;
  bool stateOpen = true;
  std::function<void(bool)> onCall;  // may throw, as a failing script does
};

class FakeFunction : public IScriptFunction {
 public:
  explicit FakeFunction(std::shared_ptr<Calls> calls) : calls_(std::move(calls)) {}
  bool IsAlive() const override { return calls_->stateOpen && calls_->released == 0; }
  void Call() override { Call(engine::Variant()); }
  void Call(const engine::Variant& arg) override {
    calls_->args.push_back(arg.AsBool());
    if (calls_->onCall) calls_->onCall(arg.AsBool());
  }
  void Release() noexcept override { ++calls_->released; }

 private:
  std::shared_ptr<Calls> calls_;
};

class ReportUploaderTest : public ::testing::Test {
 protected:
  // Posts `content` with a function of its own; the calls it gets are returned.
  std::shared_ptr<Calls> Post(const std::string& content,
                              std::function<void(bool)> onCall = nullptr) {
    auto calls = std::make_shared<Calls>();
    calls->onCall = std::move(onCall);
    Util::PostLogInfo(content, std::make_unique<FakeFunction>(calls));
    return calls;
  }
  bool Finished(const std::shared_ptr<Calls>& calls) {
    return StepUntil(h, [&] { return calls->released > 0; });
  }
  void Endpoint(const std::string& path) { AppConst::WebUrlLog = server.Url(path); }

  fixtures::HttpTestServer server;
  fixtures::ShellHarness h;
};

TEST_F(ReportUploaderTest, BodyIsTheMarkerAndTheTextAsUtf8PostedAsText) {
  struct Row {
    std::string name;
    std::string content;
    std::string body;
  };
  const std::vector<Row> rows = {
      {"a script's text", "hello -->", std::string("\x01\x02\x03\x04hello -->")},
      {"an empty text", "", std::string("\x01\x02\x03\x04")},
      {"bytes that are not UTF-8",
       "a\xff"
       "b\xc3",
       "\x01\x02\x03\x04"
       "a\xef\xbf\xbd"
       "b\xef\xbf\xbd"},
      {"UTF-8 as it is", "\xe6\x97\xa5", "\x01\x02\x03\x04\xe6\x97\xa5"},
  };
  server.ServeBytes("/report/", "");
  Endpoint("/report/");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto calls = Post(row.content);
    ASSERT_TRUE(Finished(calls));
    EXPECT_EQ(calls->args, std::vector<bool>{true});
    auto request = server.LastRequest("/report/");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->contentType, "text/plain; charset=utf-8");
    EXPECT_EQ(request->body, row.body);
  }
  EXPECT_EQ(server.RequestCount("/report/"), static_cast<int>(rows.size()));
}

TEST_F(ReportUploaderTest, OnlyA2xxAnswerIsASuccess) {
  struct Row {
    int status;
    bool succeeded;
  };
  // 199 is an interim answer: the final one never comes before the server hangs up.
  const std::vector<Row> rows = {{200, true},  {204, true},  {299, true}, {199, false},
                                 {300, false}, {404, false}, {500, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status);
    const std::string path = "/status" + std::to_string(row.status);
    server.ServeBytes(path, "", row.status);
    Endpoint(path);
    auto calls = Post("report");
    ASSERT_TRUE(Finished(calls));
    EXPECT_EQ(calls->args, std::vector<bool>{row.succeeded});
    EXPECT_EQ(calls->released, 1);
  }
  EXPECT_TRUE(h.logs().entries().empty());  // uploads log nothing of their own
}

TEST_F(ReportUploaderTest, UnreachableEndpointFailsQuietly) {
  http_test::RefusingPort refusing;
  AppConst::WebUrlLog = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/";
  auto calls = Post("report");
  ASSERT_TRUE(Finished(calls));
  EXPECT_EQ(calls->args, std::vector<bool>{false});
  Util::PostLogInfo("no function", nullptr);
  AppConst::WebUrlLog = "ftp://127.0.0.1/";  // not a URL the client fetches
  auto wrongScheme = Post("report");
  ASSERT_TRUE(Finished(wrongScheme));
  EXPECT_EQ(wrongScheme->args, std::vector<bool>{false});
  h.Step(30);
  EXPECT_TRUE(h.logs().entries().empty());
}

TEST_F(ReportUploaderTest, ScriptFunctionIsAnsweredOnceOrTwiceThenReleased) {
  server.ServeBytes("/ok", "");
  server.ServeError("/fail", 500);
  auto raiseOn = [](bool which) {
    return [which](bool arg) {
      if (arg == which) throw std::runtime_error(arg ? "true failed" : "false failed");
    };
  };
  auto raiseAlways = [](bool arg) { throw std::runtime_error(arg ? "again" : "false failed"); };
  std::shared_ptr<Calls> closing;
  struct Row {
    std::string name;
    std::string path;
    std::function<void(bool)> onCall;
    std::vector<bool> args;
    bool failureLogged;
  };
  const std::vector<Row> rows = {
      {"success", "/ok", nullptr, {true}, false},
      {"failure", "/fail", nullptr, {false}, false},
      {"the call with true raises", "/ok", raiseOn(true), {true, false}, false},
      {"both calls raise", "/ok", raiseAlways, {true, false}, true},
      {"the call with false raises", "/fail", raiseOn(false), {false}, true},
      {"the call with true closes the state",
       "/ok",
       [&closing](bool) {
         closing->stateOpen = false;
         throw std::runtime_error("closed");
       },
       {true},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.logs().Clear();
    Endpoint(row.path);
    auto calls = Post("report", row.onCall);
    closing = calls;
    ASSERT_TRUE(Finished(calls));
    EXPECT_EQ(calls->args, row.args);
    EXPECT_EQ(calls->released, 1);
    EXPECT_EQ(h.logs().Messages(LogType::Exception),
              row.failureLogged ? std::vector<std::string>{"routine failed: false failed"}
                                : std::vector<std::string>{});
  }

  // The scripts restarted their state meanwhile: nothing is called.
  Endpoint("/ok");
  auto restarted = Post("report");
  restarted->stateOpen = false;
  ASSERT_TRUE(Finished(restarted));
  EXPECT_TRUE(restarted->args.empty());
}

TEST_F(ReportUploaderTest, FourUploadsRunAtOnceSixtyFourWaitAndTheRestAreDropped) {
  server.ServeStallBeforeHeaders("/slow", "");
  Endpoint("/slow");
  constexpr int kPosted = 4 + 64 + 2;
  std::vector<std::shared_ptr<Calls>> calls;
  for (int i = 0; i < kPosted; ++i) calls.push_back(Post("report " + std::to_string(i)));
  ASSERT_TRUE(server.WaitForStalled(4));
  EXPECT_FALSE(server.WaitForRequests("/slow", 5, std::chrono::milliseconds(300)));
  EXPECT_EQ(h.logs().Messages(LogType::Warning),
            std::vector<std::string>{"error reports dropped: 4 uploads in flight and 64 waiting"});
  // The dropped ones fail in a later frame, not inside the post.
  EXPECT_TRUE(calls[kPosted - 1]->args.empty());
  h.Step();
  for (int i = kPosted - 2; i < kPosted; ++i) {
    EXPECT_EQ(calls[i]->args, std::vector<bool>{false});
    EXPECT_EQ(calls[i]->released, 1);
  }

  // Released answers make room for the waiting ones.
  ASSERT_TRUE(StepUntil(h, [&] {
    server.ReleaseStalls();
    return calls[kPosted - 3]->released > 0;
  }));
  for (int i = 0; i < kPosted - 2; ++i) EXPECT_EQ(calls[i]->args, std::vector<bool>{true}) << i;
  EXPECT_EQ(server.RequestCount("/slow"), kPosted - 2);
}

TEST_F(ReportUploaderTest, AnUploadEndsAtItsTotalTimeOut) {
  server.ServeStallBeforeHeaders("/silent", "");
  Endpoint("/silent");
  AppConst::LogPostOutTime = 0.2f;
  const auto started = std::chrono::steady_clock::now();
  auto calls = Post("report");
  ASSERT_TRUE(Finished(calls));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
  EXPECT_EQ(calls->args, std::vector<bool>{false});
  server.ReleaseStalls();
}

TEST_F(ReportUploaderTest, UploadsOfAnEngineThatGoesAwayReleaseTheirFunctionsUncalled) {
  server.ServeStallBeforeHeaders("/slow", "");
  Endpoint("/slow");
  std::vector<std::shared_ptr<Calls>> calls;
  for (int i = 0; i < 6; ++i) calls.push_back(Post("report"));  // four in flight, two waiting
  ASSERT_TRUE(server.WaitForStalled(4));
  Util::AttachEngine(nullptr);
  for (auto& c : calls) {
    EXPECT_TRUE(c->args.empty());
    EXPECT_EQ(c->released, 1);
  }
  // Without an engine an upload fails at once.
  auto detached = Post("report");
  EXPECT_EQ(detached->args, std::vector<bool>{false});
  EXPECT_EQ(detached->released, 1);
  server.ReleaseStalls();
}

// The console sends every error and exception it records, and nothing an upload logs.
class ConsoleReportTest : public ReportUploaderTest {
 protected:
  ConsoleReportTest() { h.Step(); }
  console_test::ConsoleScene console{h.scene()};
};

TEST_F(ConsoleReportTest, ReportNamesThePlayerTheDeviceAndTheEntry) {
  server.ServeBytes("/", "");
  Endpoint("/");
  h.engine().device().operatingSystem = "Android OS 13 / API-33";
  h.engine().device().deviceModel = "Phone X";
  struct Row {
    int64_t userId;
    std::string id;
  };
  for (const Row& row : {Row{0, "0"}, Row{-42, "-42"}, Row{9007199254740993, "9007199254740993"}}) {
    SCOPED_TRACE(row.id);
    Util::userId = row.userId;
    const int before = server.RequestCount("/");
    h.engine().log().WriteWithTrace(LogType::Error, "boom --> <b>", "at Game.lua:3");
    ASSERT_TRUE(server.WaitForRequests("/", before + 1));
    EXPECT_EQ(server.LastRequest("/")->body, "\x01\x02\x03\x04<--id:" + row.id +
                                                 "--opraSys:Android OS 13 / API-33--devMd:Phone X\n"
                                                 "error: boom --> <b>\nat Game.lua:3-->\n");
  }
}

TEST_F(ConsoleReportTest, ErrorsAndExceptionsAreSentWhileTheSettingIsOn) {
  server.ServeBytes("/", "");
  Endpoint("/");
  struct Row {
    LogType type;
    bool post;
    bool sent;
  };
  const std::vector<Row> rows = {
      {LogType::Error, true, true},      {LogType::Exception, true, true},
      {LogType::Warning, true, false},   {LogType::Log, true, false},
      {LogType::Assert, true, false},    {LogType::Error, false, false},
      {LogType::Exception, false, false}};
  int sent = 0;
  for (const Row& row : rows) {
    AppConst::isPostLogInfo = row.post;
    h.engine().log().Write(row.type, "entry");
    sent += row.sent ? 1 : 0;
  }
  EXPECT_EQ(console.window->allLog.size(), rows.size());  // all recorded
  ASSERT_TRUE(StepUntil(h, [&] { return server.RequestCount("/") >= sent; }));
  h.Step(10);
  EXPECT_EQ(server.RequestCount("/"), sent);
}

TEST_F(ConsoleReportTest, NothingAnUploadLogsIsSentAgain) {
  server.ServeError("/", 500);
  Endpoint("/");
  // Ten errors in one frame: ten uploads, each failing, none logging.
  for (int i = 0; i < 10; ++i) h.engine().log().Write(LogType::Error, "error");
  ASSERT_TRUE(StepUntil(h, [&] { return server.RequestCount("/") == 10; }));
  // A script function that raises when told of the failure: the error is recorded by the
  // console, not sent.
  auto calls = Post("mine", [](bool) { throw std::runtime_error("script error"); });
  ASSERT_TRUE(Finished(calls));
  h.Step(30);
  EXPECT_EQ(server.RequestCount("/"), 11);
  EXPECT_TRUE(
      console.window->allLog.back()->starts_with("exception: routine failed: script error\n"));
  // A drop warning written while the console sends is recorded too.
  server.ServeStallBeforeHeaders("/", "");
  for (int i = 0; i < 70; ++i) h.engine().log().Write(LogType::Error, "burst");
  ASSERT_TRUE(server.WaitForStalled(4));
  ASSERT_EQ(console.window->logDic.count(2), 1u);
  EXPECT_TRUE(console.window->logDic.at(2).back()->starts_with(
      "warning: error reports dropped: 4 uploads in flight and 64 waiting\n"));
  server.ReleaseStalls();
}

}  // namespace
