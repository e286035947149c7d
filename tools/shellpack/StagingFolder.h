#pragma once

#include <filesystem>

namespace shellpack {

// The sibling folder an output is assembled in: created empty, removed with everything in it
// unless it was published. Publishing swaps it with the output in one step where the file
// system can (an earlier output is then removed), so a failed or interrupted build never
// leaves the output missing or half written.
class StagingFolder {
 public:
  // Creates the folder beside `out`. Throws PackError.
  explicit StagingFolder(const std::filesystem::path& out);
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Puts the staged folder at `out`, replacing an earlier output there. Throws PackError
  // when `out` is something other than a folder or cannot be replaced.
  void Publish(const std::filesystem::path& out);

 private:
  std::filesystem::path path_;
  bool published_ = false;
};

}  // namespace shellpack
