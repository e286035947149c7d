// gameshell: plays a package headless, frame by frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>

#include <termios.h>
#include <unistd.h>

#include "accounts/GameBoxLogin.h"
#include "accounts/PortalLogin.h"
#include "accounts/SimulatedPlatform.h"
#include "accounts/StoreLogin.h"
#include "app/CommandLine.h"
#include "app/Registrations.h"
#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/core/InputScript.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/HeadlessScreen.h"
#include "startup/MessageBoxCsPanel.h"

#ifndef GAMESHELL_SAMPLE_PACKAGE
#define GAMESHELL_SAMPLE_PACKAGE ""
#endif

namespace fs = std::filesystem;

namespace {

std::string DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "gameshell").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local/share/gameshell").string();
  return (fs::current_path() / "gameshell-data").string();
}

bool IsWebRoot(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Answers a message box that waits: with --answer it presses that button; without it, on a
// terminal, the keys o and c do (read without waiting, so frames go on); elsewhere the box
// keeps waiting and a hint is printed once.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::optional<std::string> answer)
      : answer_(std::move(answer)), terminal_(isatty(STDIN_FILENO) == 1) {}
  ~BoxAnswerer() { StopKeys(); }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  // Once per frame, after the screen's refresh.
  void Poll(engine::Engine& engine, const engine::ui::HeadlessScreen& screen) {
    if (!BoxShown(engine)) {
      StopKeys();
      return;
    }
    std::string answer;
    if (answer_) {
      answer = *answer_;
    } else if (terminal_) {
      Hint("gameshell: press o (ok) or c (cancel) to answer the message box\n");
      StartKeys();
      char key = 0;
      while (read(STDIN_FILENO, &key, 1) == 1) {
        if (key == 'o' || key == 'O') answer = "ok";
        if (key == 'c' || key == 'C') answer = "cancel";
      }
      if (answer.empty()) return;
    } else {
      Hint("gameshell: a message box waits for an answer; run with --answer ok|cancel\n");
      return;
    }
    if (auto button = screen.FindVisibleButton(answer)) button->Click();
  }

 private:
  static bool BoxShown(engine::Engine& engine) {
    const engine::Scene& scene = engine.scene();
    for (size_t i = 0; i < scene.rootCount(); ++i)
      if (scene.root(i).GetComponentInChildren<MessageBoxCsPanel>() != nullptr) return true;
    return false;
  }
  void Hint(const char* text) {
    if (hinted_) return;
    hinted_ = true;
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
  // Keys arrive one by one, without Enter; reads return at once.
  void StartKeys() {
    if (keys_ || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    keys_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  void StopKeys() {
    if (keys_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    keys_ = false;
  }

  std::optional<std::string> answer_;
  bool terminal_;
  bool hinted_ = false;
  bool keys_ = false;
  termios saved_{};
};

int Run(const CommandLine& cl) {
  fs::path package = cl.package.empty() ? fs::path(GAMESHELL_SAMPLE_PACKAGE) : fs::path(cl.package);
  fs::path data = cl.data.empty() ? fs::path(DefaultDataFolder()) : fs::path(cl.data);
  std::error_code ec;
  package = fs::absolute(package, ec);
  data = fs::absolute(data, ec);
  fs::path scene = package / "StartScene.json";
  if (!fs::is_regular_file(scene)) {
    std::fprintf(stderr, "gameshell: %s is not a package (no StartScene.json)\n",
                 package.string().c_str());
    return 2;
  }
  fs::create_directories(data, ec);
  if (ec) {
    std::fprintf(stderr, "gameshell: cannot create the data folder %s: %s\n", data.string().c_str(),
                 ec.message().c_str());
    return 2;
  }
  for (const auto& url : {cl.webUrl, cl.logUrl}) {
    if (url && !IsWebRoot(*url)) {
      std::fprintf(stderr, "gameshell: %s is not an http or https URL\n", url->c_str());
      return 2;
    }
  }
  if (cl.webUrl) Norvane::AppConst::SetWebUrl(*cl.webUrl);
  if (cl.logUrl) Norvane::AppConst::SetLogUrl(*cl.logUrl);
  if (cl.gameServerHost) {
    Norvane::AppConst::SocketAddress = *cl.gameServerHost;
    Norvane::AppConst::SocketPort = *cl.gameServerPort;
  }
  if (cl.udpProbe) Norvane::AppConst::UdpProbeAddress = *cl.udpProbe;

  std::optional<engine::InputScript> input;
  if (!cl.inputScript.empty()) {
    try {
      input = engine::InputScript::Load(cl.inputScript);
    } catch (const engine::InputScriptError& e) {
      std::fprintf(stderr, "gameshell: %s\n", e.what());
      return 2;
    }
  }

  engine::Engine engine(cl.fast ? engine::Clock::Mode::Manual : engine::Clock::Mode::Real);
  // The screen prints the log too, so both come out in the order things happened, from the
  // scene's first creation hooks on.
  engine::ui::HeadlessScreen screen(engine, stdout);
  screen.ShowLog();
  std::printf("gameshell: package %s, data folder %s\n", package.string().c_str(),
              data.string().c_str());
  engine::Device& device = engine.device();
  device.platform = cl.platform;
  device.dataPath = package.string();
  device.persistentDataPath = data.string();
  if (cl.language) device.systemLanguage = *cl.language;
  if (cl.reachability) device.reachability = *cl.reachability;
  if (cl.deviceModel) device.deviceModel = *cl.deviceModel;
  if (cl.operatingSystem) device.operatingSystem = *cl.operatingSystem;
  if (cl.screenSize) {
    std::tie(device.screenWidth, device.screenHeight) = *cl.screenSize;
    device.safeArea = {0, 0, static_cast<float>(device.screenWidth),
                       static_cast<float>(device.screenHeight)};
  }
  if (cl.safeArea) device.safeArea = *cl.safeArea;
  if (cl.orientation) device.orientation = *cl.orientation;
  Util::AttachEngine(&engine);
  RegisterComponents(engine.components());

  // The platform SDKs are simulated; they go before the engine does.
  if (cl.storeClientId) ChannelSdk::StoreLogin::storeClientId = *cl.storeClientId;
  if (cl.gameBoxGameId) GameBox::GameBoxLogin::gameId = *cl.gameBoxGameId;
  if (cl.portalGameKey) GamePortal::PortalLogin::GAME_KEY = *cl.portalGameKey;
  platform::SimulatedPlatform platformSdks;
  for (const SdkDelivery& d : cl.sdkDelivery) {
    if (d.sdk.empty())
      platformSdks.SetMode(d.mode);
    else
      platformSdks.SetMode(d.sdk, d.mode);
  }

  try {
    engine::SceneLoader::LoadSceneFile(engine, scene);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gameshell: %s\n", e.what());
    return 2;
  }

  BoxAnswerer answerer(cl.answer);
  long frame = 0;
  auto next = std::chrono::steady_clock::now();
  while (!engine.quitRequested()) {
    if (cl.frames && frame >= *cl.frames) break;
    if (cl.seconds && engine.clock().time() >= *cl.seconds) break;
    int rate = engine.device().targetFrameRate > 0 ? engine.device().targetFrameRate : 30;
    if (cl.fast) {
      engine.clock().Advance(1.0 / rate);
    } else {
      next += std::chrono::nanoseconds(1'000'000'000 / rate);
      engine.WaitForNextFrame(next);
      if (std::chrono::steady_clock::now() > next + std::chrono::seconds(1))
        next = std::chrono::steady_clock::now();
    }
    if (input) input->Play(engine, engine.clock().frameCount() + 1);
    engine.Step();
    screen.Refresh();
    answerer.Poll(engine, screen);
    ++frame;
  }
  screen.Finish();
  engine.Shutdown();
  Util::AttachEngine(nullptr);
  return engine.exitCode();
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine cl;
  try {
    cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "gameshell: %s\n%s", e.what(), CommandLineUsage());
    return 2;
  }
  if (cl.help) {
    std::fputs(CommandLineUsage(), stdout);
    return 0;
  }
  return Run(cl);
}
