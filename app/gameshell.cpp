// gameshell: plays a package headless, frame by frame.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/CommandLine.h"
#include "app/Registrations.h"
#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/HeadlessScreen.h"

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

  engine::Engine engine(cl.fast ? engine::Clock::Mode::Manual : engine::Clock::Mode::Real);
  engine.log().AddSink(engine::ConsoleSink(stdout));
  std::printf("gameshell: package %s, data folder %s\n", package.string().c_str(),
              data.string().c_str());
  engine::Device& device = engine.device();
  device.platform = cl.platform;
  device.dataPath = package.string();
  device.persistentDataPath = data.string();
  if (cl.language) device.systemLanguage = *cl.language;
  Util::AttachEngine(&engine);
  RegisterComponents(engine.components());

  try {
    engine::SceneLoader::LoadSceneFile(engine, scene);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gameshell: %s\n", e.what());
    return 2;
  }

  engine::ui::HeadlessScreen screen(engine, stdout);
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
      std::this_thread::sleep_until(next);
      if (std::chrono::steady_clock::now() > next + std::chrono::seconds(1))
        next = std::chrono::steady_clock::now();
    }
    engine.Step();
    screen.Refresh();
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
