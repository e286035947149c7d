#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/ZipWriter.h"

namespace bundletest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("bundle-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

using Entries = std::vector<std::pair<std::string, std::string>>;

// The zip of a bundle: its index entry (raw text) and the other entries.
inline std::string ZipBytes(const std::string& indexText, const Entries& entries = {}) {
  engine::ZipWriter zip;
  zip.Add("index.json", indexText);
  for (const auto& [name, bytes] : entries) zip.Add(name, bytes);
  return zip.Finish();
}

inline std::string BundleBytes(const nlohmann::json& assets, const Entries& entries = {}) {
  return ZipBytes(nlohmann::json{{"format", 1}, {"assets", assets}}.dump(), entries);
}

inline std::filesystem::path WriteFile(const std::filesystem::path& file,
                                       const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

}  // namespace bundletest
