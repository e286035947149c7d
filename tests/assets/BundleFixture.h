#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "assets/ResourceManager.h"
#include "assets/UIResMonitor.h"
#include "core/TimerManager.h"
#include "core/Util.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "tests/fixtures/ShellHarness.h"
#include "tools/shellpack/BundleWriter.h"

namespace assettest {

namespace fs = std::filesystem;
using Deps = std::vector<engine::AssetBundleManifest::BundleDependencies>;

// A shell harness whose package and data folders live in a fresh temporary folder, with
// bundle files written there by the bundle writer, and a manager on "GameManager".
class BundleFixture : public ::testing::Test {
 protected:
  BundleFixture() {
    Norvane::ResourceManager::ResetForTests();
    std::random_device rd;
    dir_ = fs::temp_directory_path() /
           ("resources-test-" + std::to_string(rd()) + std::to_string(rd()));
    auto& device = h.engine().device();
    device.dataPath = (dir_ / "pkg").string();
    device.persistentDataPath = (dir_ / "data").string();
    packRoot = Util::AppContentPath();
    dataRoot = Util::DataPath();
    fs::create_directories(packRoot);
    fs::create_directories(dataRoot);
  }
  ~BundleFixture() override {
    h.engine().Shutdown();
    Norvane::ResourceManager::ResetForTests();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static void WriteBytes(const std::string& file, const std::string& bytes) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // A content bundle: texture "atlas" of three slices, sprite "icon", template "Panel",
  // text "readme". `filler` is the first byte, or none when negative.
  static std::string ContentBytes(int filler = 'x') {
    shellpack::BundleWriter w;
    w.AddTexture(
        "atlas", 96, 32,
        {{"atlas_0", {0, 0, 32, 32}}, {"atlas_1", {32, 0, 32, 32}}, {"atlas_2", {64, 0, 32, 32}}});
    w.AddSprite("icon", "atlas", {0, 0, 16, 16});
    w.AddTemplate("Panel", {{"name", "Panel"}});
    w.AddText("readme", "hello");
    std::string bytes = w.Finish(false);
    return filler < 0 ? bytes : std::string(1, static_cast<char>(filler)) + bytes;
  }
  void WriteContent(const std::string& root, const std::string& fullName, int filler = 'x') {
    WriteBytes(root + fullName, ContentBytes(filler));
  }
  void WriteManifest(const std::string& root, const Deps& deps) {
    shellpack::BundleWriter w;
    w.AddManifest(deps, {});
    WriteBytes(root + "StreamingAssets", w.Finish(false));
  }
  // The manifest and every bundle it names, in the package.
  void WritePackage(const Deps& deps) {
    WriteManifest(packRoot, deps);
    for (const auto& d : deps) WriteContent(packRoot, d.bundle);
  }

  Norvane::ResourceManager& Start() {
    auto& object = h.scene().CreateObject("GameManager");
    object.AddComponent<TimerManager>();
    rm = &object.AddComponent<Norvane::ResourceManager>();
    return *rm;
  }

  // The record's count, or -1 without record.
  int Count(const std::string& fullName) const {
    const Norvane::AssetBundleInfo* r = rm->FindRecord(fullName);
    return r ? r->m_ReferencedCount : -1;
  }
  // Full names in the order the log names them after `prefix` (or before `suffix`).
  std::vector<std::string> Logged(const std::string& prefix, const std::string& suffix = "") {
    std::vector<std::string> out;
    for (const std::string& m : h.logs().Messages()) {
      if (!prefix.empty() && m.rfind(prefix, 0) == 0) out.push_back(m.substr(prefix.size()));
      if (!suffix.empty() && m.size() > suffix.size() &&
          m.compare(m.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(m.substr(0, m.size() - suffix.size()));
    }
    return out;
  }

  fixtures::ShellHarness h;
  std::string packRoot, dataRoot;
  Norvane::ResourceManager* rm = nullptr;

 private:
  fs::path dir_;
};

// The P/Q/R example: deps(P) = [Q, R], deps(Q) = [R].
inline Deps Pqr() {
  return {{"p.assetpak", {"q.assetpak", "r.assetpak"}},
          {"q.assetpak", {"r.assetpak"}},
          {"r.assetpak", {}}};
}

}  // namespace assettest
