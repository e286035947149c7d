#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace shellpack {

// The packaged root of a content folder (CONTENT/StreamingAssets) staged for a build: its
// files copied and checked, the bundles of CONTENT/bundles.json built into it, then listed
// model by model. Shared by the package and the resource folder, so both list the same
// files with the same bytes.
class ContentRoot {
 public:
  static constexpr const char* kFolder = "StreamingAssets";
  static constexpr const char* kBundleDescription = "bundles.json";
  static constexpr const char* kFileList = "files.txt";
  static constexpr const char* kSettings = "Config.txt";
  static constexpr const char* kVersions = "Version.txt";
  static constexpr const char* kAndroidIndex = "forAndriodFiles.txt";

  // What a built list holds.
  struct Listed {
    size_t files = 0;
    int64_t bytes = 0;
  };

  // The content folder and the output as absolute paths, checked: the content holds its
  // root, and neither folder contains the other. Throws PackError.
  struct Paths {
    std::filesystem::path content;
    std::filesystem::path out;
  };
  static Paths Resolve(const std::filesystem::path& content, const std::filesystem::path& out);

  // Copies CONTENT/StreamingAssets to `staged` and builds the bundles into it. The root's
  // "Config.txt" and "Version.txt" are copied when `keepSettings`; the Android index and the
  // models' own lists never are (builds write them afresh). Every other path must be one a
  // file list can carry. Throws PackError naming the file at fault.
  static ContentRoot Stage(const std::filesystem::path& content,
                           const std::filesystem::path& staged, bool keepSettings);

  const std::filesystem::path& path() const { return path_; }

  // The folders directly under the root, in byte order.
  std::vector<std::string> Folders() const;
  // The files directly at the root that travel with the base model (such as the manifest
  // bundle): all but the settings, the versions and the Android index.
  std::vector<std::string> RootFiles() const;
  // Every file under `folder`, relative to the root, without the folder's own list.
  std::vector<std::string> FilesUnder(const std::string& folder) const;

  // Writes the list of `paths` ("path|md5|size" lines, lower-case MD5, paths in byte order)
  // at `list` under the root. Throws PackError for a file over the lists' 32-bit size.
  Listed WriteList(std::vector<std::string> paths, const std::string& list) const;

  // Writes a file of the build atomically. Throws PackError.
  static void WriteText(const std::filesystem::path& file, const std::string& text);

 private:
  explicit ContentRoot(std::filesystem::path path) : path_(std::move(path)) {}

  std::filesystem::path path_;
};

}  // namespace shellpack
