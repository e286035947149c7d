#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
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
#include "startup/GameManager.h"
#include "startup/PanelData.h"
#include "tests/engine/bundle/BundleFiles.h"
#include "tests/fixtures/ShellHarness.h"
#include "tools/shellpack/PackageBuilder.h"

namespace startuptest {

namespace fs = std::filesystem;

// Every message of the start-up and the extraction, as "name" or "name:payload", in order.
class MessageTrace : public engine::Lifetime {
 public:
  MessageTrace() {
    for (const char* name : {"StartGame", "begin_read_config", "BeginUpdateVersion",
                             "OnUpdataComplete", "EndUpdateVersion", "BeginExtractFile"})
      Listen<>(name, [this, name] { lines.emplace_back(name); });
    for (const char* name : {"ExtractFileUpdate", "UpdateMessage"})
      Listen<std::string>(name, [this, name](const std::string& text) {
        lines.push_back(std::string(name) + ":" + text);
      });
    Listen<std::vector<int32_t>>("ExtractFileProgress", [this](const std::vector<int32_t>& v) {
      lines.push_back(fmt::format("ExtractFileProgress:{}", fmt::join(v, ",")));
    });
    Listen<std::string, std::shared_ptr<PanelData>>(
        "OpenPanel", [this](const std::string& path, const std::shared_ptr<PanelData>& data) {
          lines.push_back("OpenPanel:" + path + (data ? "+data" : ""));
        });
  }

  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::vector<std::string> lines;

 private:
  template <class... Args>
  void Listen(const char* name, typename Callback<Args...>::Function fn) {
    Messenger::AddListener(name, Callback<Args...>::Bind(*this, name, std::move(fn)));
  }
};

using Lines = std::vector<std::string>;

// Error lines other than those of a package without bundles (no manifest, no panels).
inline std::vector<std::string> OtherErrors(const fixtures::LogCapture& logs) {
  std::vector<std::string> out;
  for (const std::string& e : logs.Messages(engine::LogType::Error))
    if (e.rfind("uri LoadFromFile error:", 0) != 0 && e.rfind("cannot open the panel", 0) != 0)
      out.push_back(e);
  return out;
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

  // Content with two models, built into the package by shellpack.
  void BuildPackage(const std::string& config = "language-40\n") {
    Write(content() / "StartScene.json", "{}");
    Write(content() / "StreamingAssets/Config.txt", config);
    Write(content() / "StreamingAssets/Version.txt", "framework-1.0.0\ncommon-1\n");
    Write(content() / "StreamingAssets/Common/Lua/lua/Logic/Game.lua", "Game = {}\n");
    Write(content() / "StreamingAssets/Common/data/blob.bin", std::string(3000, '\x07'));
    Write(content() / "StreamingAssets/Extra/readme.txt", "extra\r\n");
    shellpack::PackageBuilder::Build(content(), package());
  }

  void Start(bool releaseMode) {
    nlohmann::json scene = nlohmann::json::parse(R"([
      {"name": "Canvas", "children": [{"name": "UIRoot"}]},
      {"name": "GameManager", "components": [{"type": "Main", "fields": {
        "isEditorRes": false, "isUpdateModel": false, "isTestMode": true,
        "isAssetBundleZipMode": true, "isLuaByteMode": false}}]}])");
    scene[1]["components"][0]["fields"]["isReleaseResMode"] = releaseMode;
    engine::SceneLoader::Instantiate(h.engine(), scene);
  }

  // Steps frames until the trace holds `line` (bounded; HTTP answers arrive from a worker).
  bool StepUntil(const std::string& line, int frames = 400) {
    for (int i = 0; i < frames && !trace->Has(line); ++i) {
      h.Step();
      if (h.engine().device().platform == engine::Platform::Android)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return trace->Has(line);
  }

  bundletest::TempDir dir_;
  fixtures::ShellHarness h;
  // Listens before the managers exist, so it hears each message before they do.
  std::unique_ptr<MessageTrace> trace = std::make_unique<MessageTrace>();
};

}  // namespace startuptest
