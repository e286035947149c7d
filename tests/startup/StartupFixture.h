#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Registrations.h"
#include "core/Messenger.h"
#include "engine/Engine.h"
#include "engine/io/AtomicFile.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/HeadlessScreen.h"
#include "startup/GameManager.h"
#include "startup/PanelData.h"
#include "tests/engine/bundle/BundleFiles.h"
#include "tests/fixtures/ShellHarness.h"
#include "tools/shellpack/PackageBuilder.h"

namespace startuptest {

namespace fs = std::filesystem;

// Messages of the bus, as "name" or "name:payload", in order.
class BusTrace : public engine::Lifetime {
 public:
  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::vector<std::string> lines;

 protected:
  // Messages without a payload, as their name.
  void TraceNames(std::initializer_list<const char*> names) {
    for (const char* name : names) Listen<>(name, [this, name] { lines.emplace_back(name); });
  }
  // Messages with a text, as "name:text".
  void TraceTexts(std::initializer_list<const char*> names) {
    for (const char* name : names)
      Listen<std::string>(name, [this, name](const std::string& text) {
        lines.push_back(std::string(name) + ":" + text);
      });
  }
  // "OpenPanel:path", with "+data" when the panel is given data.
  void TraceOpenPanel() {
    Listen<std::string, std::shared_ptr<PanelData>>(
        "OpenPanel", [this](const std::string& path, const std::shared_ptr<PanelData>& data) {
          lines.push_back("OpenPanel:" + path + (data ? "+data" : ""));
        });
  }

  template <class... Args>
  void Listen(const char* name, typename Callback<Args...>::Function fn) {
    Messenger::AddListener(name, Callback<Args...>::Bind(*this, name, std::move(fn)));
  }
};

// Every message of the start-up and the extraction.
class MessageTrace : public BusTrace {
 public:
  MessageTrace() {
    TraceNames({"StartGame", "begin_read_config", "BeginUpdateVersion", "OnUpdataComplete",
                "EndUpdateVersion", "BeginExtractFile"});
    TraceTexts({"ExtractFileUpdate", "UpdateMessage"});
    Listen<std::vector<int32_t>>("ExtractFileProgress", [this](const std::vector<int32_t>& v) {
      lines.push_back(fmt::format("ExtractFileProgress:{}", fmt::join(v, ",")));
    });
    TraceOpenPanel();
  }
};

using Lines = std::vector<std::string>;

// What a player of `gameshell` sees: the headless screen with the log on it, kept in memory.
class ScreenCapture {
 public:
  explicit ScreenCapture(engine::Engine& engine)
      : stream_(open_memstream(&data_, &size_)), screen_(engine, stream_, false) {
    screen_.ShowLog();
  }
  ~ScreenCapture() {
    std::fclose(stream_);
    std::free(data_);
  }
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;

  engine::ui::HeadlessScreen& screen() { return screen_; }
  std::vector<std::string> PrintedLines() {
    std::fflush(stream_);
    std::vector<std::string> lines;
    std::string text(data_, size_);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* stream_;
  engine::ui::HeadlessScreen screen_;
};

inline Lines Errors(const fixtures::LogCapture& logs) {
  return logs.Messages(engine::LogType::Error);
}

inline std::string Read(const fs::path& file) { return engine::io::ReadFileBytes(file); }

inline void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  bundletest::WriteFile(file, bytes);
}

// Relative paths of every file under a folder, sorted.
inline std::vector<std::string> FilesUnder(const fs::path& folder) {
  std::vector<std::string> out;
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out.push_back(e.path().lexically_relative(folder).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

// A shell with a temporary package folder and persistent data folder; the start scene is
// the sample's: one "Main" with update mode off.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    Norvane::GameManager::ResetForTests();
    RegisterComponents(h.engine().components());
    h.engine().device().persistentDataPath = persistent().string();
    h.engine().device().dataPath = package().string();
    fs::create_directories(persistent());
  }

  ~StartupTest() override { Norvane::GameManager::ResetForTests(); }

  fs::path persistent() const { return dir_.path() / "persistent"; }
  fs::path data() const { return persistent() / "brakkor"; }  // Util::DataPath()
  fs::path package() const { return dir_.path() / "package"; }
  fs::path packaged() const { return package() / "StreamingAssets"; }
  fs::path content() const { return dir_.path() / "content"; }

  // Content with two models and the sample's two panels, built into the package by shellpack.
  void BuildPackage(const std::string& config = "language-40\n") {
    Write(content() / "StartScene.json", "{}");
    fs::copy(fs::path(SAMPLE_DIR) / "panels", content() / "panels",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(SAMPLE_DIR) / "bundles.json", content() / "bundles.json",
                  fs::copy_options::overwrite_existing);
    Write(content() / "StreamingAssets/Config.txt", config);
    Write(content() / "StreamingAssets/Version.txt", "framework-1.0.0\ncommon-1\n");
    Write(content() / "StreamingAssets/Common/Lua/lua/Logic/Game.lua", "Game = {}\n");
    Write(content() / "StreamingAssets/Common/data/blob.bin", std::string(3000, '\x07'));
    Write(content() / "StreamingAssets/Extra/readme.txt", "extra\r\n");
    shellpack::PackageBuilder::Build(content(), package());
  }

  // The sample's start scene: an interface root and one "Main" with update mode off.
  static nlohmann::json StartScene(bool releaseMode) {
    nlohmann::json scene = nlohmann::json::parse(R"([
      {"name": "Canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
       "components": [{"type": "Canvas"}],
       "children": [{"name": "UIRoot", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}}]},
      {"name": "GameManager", "components": [{"type": "Main", "fields": {
        "isEditorRes": false, "isUpdateModel": false, "isTestMode": true,
        "isAssetBundleZipMode": true, "isLuaByteMode": false}}]}])");
    scene[1]["components"][0]["fields"]["isReleaseResMode"] = releaseMode;
    return scene;
  }

  void Start(bool releaseMode) {
    engine::SceneLoader::Instantiate(h.engine(), StartScene(releaseMode));
  }

  // Steps frames until the trace holds `line` (bounded; HTTP answers arrive from a worker).
  bool StepUntil(const std::string& line, int frames = 400) {
    for (int i = 0; i < frames && !trace->Has(line); ++i) {
      h.Step();
      if (screen) screen->screen().Refresh();
      if (h.engine().device().platform == engine::Platform::Android)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return trace->Has(line);
  }

  bundletest::TempDir dir_;
  fixtures::ShellHarness h;
  // Listens before the managers exist, so it hears each message before they do.
  std::unique_ptr<MessageTrace> trace = std::make_unique<MessageTrace>();
  // Set before Start to see the screen as gameshell prints it; refreshed by StepUntil.
  std::unique_ptr<ScreenCapture> screen;
};

}  // namespace startuptest
