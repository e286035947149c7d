#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/ZipWriter.h"
#include "tests/fixtures/TempDir.h"

namespace bundletest {

using TempDir = fixtures::TempDir;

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
