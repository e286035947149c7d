#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/AppConst.h"
#include "core/Callback.h"
#include "core/Messenger.h"
#include "core/ServiceContext.h"
#include "core/TimerManager.h"
#include "core/Util.h"
#include "engine/io/TextFile.h"
#include "startup/MessageBoxCsCtrl.h"
#include "startup/MessageBoxCsPanel.h"
#include "startup/UIManager.h"
#include "startup/VersionManager.h"
#include "tests/fixtures/HttpTestServer.h"
#include "tests/fixtures/ManualHttpClock.h"
#include "tests/startup/StartupFixture.h"

namespace updatetest {

using namespace startuptest;
using Answer = fixtures::HttpTestServer::Answer;

// Where the shell finds the resource root under a web root (AppConst.WebUrlRes).
constexpr const char* kResPath = "/ApkRes/StreamingAssets/";

// "path|md5|size", a line of a model's "files.txt".
inline std::string ListLine(const std::string& path, const std::string& bytes) {
  return fmt::format("{}|{}|{}", path, Util::md5(bytes), bytes.size());
}

// A resource folder on a loopback server: "Version.txt", each model's "files.txt" and the files.
class ResourceServer {
 public:
  fixtures::HttpTestServer http;

  std::string webUrl() const { return http.Url("/"); }
  void Publish(const std::string& path, std::string bytes) {
    http.ServeBytes(kResPath + path, std::move(bytes));
  }
  void Serve(const std::string& path, Answer answer) { http.Serve(kResPath + path, answer); }
  void ServeInTurn(const std::string& path, std::vector<Answer> answers) {
    http.ServeInTurn(kResPath + path, std::move(answers));
  }
  // "Version.txt" with CR LF lines.
  void PublishVersions(const std::string& common, const std::string& framework = "1.0.0",
                       const std::string& more = "") {
    Publish("Version.txt", "framework-" + framework + "\r\ncommon-" + common + "\r\n" + more);
  }
  // The files, and the model's list naming them in this order.
  void PublishModel(const std::string& model,
                    const std::vector<std::pair<std::string, std::string>>& files) {
    std::string list;
    for (const auto& [path, bytes] : files) {
      Publish(path, bytes);
      list += ListLine(path, bytes) + "\n";
    }
    Publish(model + "/files.txt", list);
  }
  // The resource paths asked for, in order.
  std::vector<std::string> Fetched() const {
    std::vector<std::string> paths;
    const std::string prefix = kResPath;
    for (const auto& request : http.Requests())
      paths.push_back(request.path.rfind(prefix, 0) == 0 ? request.path.substr(prefix.size())
                                                         : request.path);
    return paths;
  }
};

// The messages of the check and the update, as "name" or "name:payload", in order; the
// progress pairs and byte counts are kept apart (they come every 100 ms and every chunk).
class UpdateTrace : public BusTrace {
 public:
  UpdateTrace() {
    TraceNames({"BeginUpdateVersion", "BeginDownloadFile", "OnUpdataComplete", "EndUpdateVersion",
                "OnCommonUpdated", "OnBeforeInitRes"});
    TraceTexts({"DownloadFileUpdate", "UpdateDownload"});
    Listen<std::string>("DownloadFileSpeed", [this](const std::string& s) { speeds.push_back(s); });
    Listen<uint64_t>("DownloadFileSizeChange", [this](uint64_t n) { sizes.push_back(n); });
    Listen<std::vector<float>>("DownloadFileProgress",
                               [this](const std::vector<float>& p) { progress.push_back(p); });
    TraceOpenPanel();
  }

  std::vector<std::string> speeds;
  std::vector<uint64_t> sizes;
  std::vector<std::vector<float>> progress;
};

// The whole shell started on a data folder that needs no extraction, against a resource
// server on 127.0.0.1. The engine's clock and the HTTP clock move together, one frame at a
// time, with a little real time between frames for the server and the worker. Each start
// gets an engine of its own (H()); the data folder and the server stay.
class UpdateShellTest : public StartupTest {
 protected:
  ~UpdateShellTest() override { screen.reset(); }  // it watches this shell's engine

  fixtures::ShellHarness& H() { return *shell_; }

  // The package (two models and the panels) built and copied into the data folder, as a first
  // run would have left it, with English start-up texts.
  void Install() {
    fs::remove_all(data());
    fs::remove_all(package());
    BuildPackage("language-10\n");
    fs::copy(packaged(), data(), fs::copy_options::recursive);
  }

  // Starts the shell: release mode on (the data folder is complete), update mode as given.
  void StartShell(bool updateMode = true) {
    nlohmann::json scene = StartScene(true);
    scene[1]["components"][0]["fields"]["isUpdateModel"] = updateMode;
    engine::SceneLoader::Instantiate(H().engine(), scene);
  }

  void Step(double dt = 1.0 / 30.0) {
    httpClock->Advance(std::chrono::nanoseconds(static_cast<int64_t>(dt * 1e9)));
    H().Step(1, dt);
    if (screen) screen->screen().Refresh();
    std::this_thread::sleep_for(realPerFrame);
  }

  // Steps until `done` holds; bounded, so a lost completion fails instead of hanging.
  bool StepUntil(const std::function<bool()>& done, int frames = 3000, double dt = 1.0 / 30.0) {
    for (int i = 0; i < frames && !done(); ++i) Step(dt);
    return done();
  }
  bool StepUntilLine(const std::string& line, int frames = 3000) {
    return StepUntil([&] { return updates->Has(line); }, frames);
  }

  // Ends the running shell as quitting would; the next StartShell starts another one on the
  // same data folder.
  void Restart() {
    updates.reset();
    screen.reset();
    shell_.reset();
    Norvane::GameManager::ResetForTests();
    shell_ = NewShell();
    updates = std::make_unique<UpdateTrace>();
  }

  VersionManager& versions() { return *GetComponent2<VersionManager>(); }
  // The message box's controller; open while a box is shown.
  MessageBoxCsCtrl& Box() {
    return dynamic_cast<MessageBoxCsCtrl&>(
        *GetComponent2<UIManager>()->createUICtrl("MessageBoxCs"));
  }
  bool BoxShows(const std::string& text) {
    MessageBoxCsCtrl& box = Box();
    return box.isOpened && box.view && box.view->contentLab && box.view->contentLab->text == text;
  }
  std::string InstalledVersions() { return Read(data() / "Version.txt"); }

  // The bytes of a packaged file.
  std::string Packaged(const std::string& path) { return Read(packaged() / path); }
  // Every file the package lists for the model "Common", with its bytes, in list order.
  std::vector<std::pair<std::string, std::string>> PackagedCommon() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& line : engine::io::SplitLines(Read(packaged() / "Common/files.txt"))) {
      const std::string path = line.substr(0, line.find('|'));
      files.emplace_back(path, Packaged(path));
    }
    return files;
  }

  std::unique_ptr<fixtures::ShellHarness> NewShell() {
    auto shell = std::make_unique<fixtures::ShellHarness>();
    RegisterComponents(shell->engine().components());
    shell->engine().device().persistentDataPath = persistent().string();
    shell->engine().device().dataPath = package().string();
    engine::http::HttpServiceOptions options;
    options.clock = httpClock;
    shell->engine().SetHttpOptions(options);
    Norvane::AppConst::SetWebUrl(server.webUrl());
    return shell;
  }

  // Real time given to the server and the worker between frames.
  std::chrono::milliseconds realPerFrame{1};
  std::shared_ptr<fixtures::ManualHttpClock> httpClock =
      std::make_shared<fixtures::ManualHttpClock>();
  ResourceServer server;
  std::unique_ptr<fixtures::ShellHarness> shell_ = NewShell();
  std::unique_ptr<UpdateTrace> updates = std::make_unique<UpdateTrace>();
};

}  // namespace updatetest
