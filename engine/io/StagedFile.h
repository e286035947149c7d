#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/io/internal/Descriptor.h"

namespace engine::io {

// A file that arrives in pieces (a download): the bytes go to the sibling "<target>.part",
// and only Commit moves them over the target, so the target never holds a part of them.
// Dropped without a Commit, the sibling is removed. Every failure throws FileError naming
// the target.
class StagedFile {
 public:
  enum class Commit { Replace, CreateNew };

  // Starts an empty sibling, replacing whatever file a run before left there.
  explicit StagedFile(std::filesystem::path target);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  void Append(std::string_view bytes);
  // Empties the sibling again (an attempt that starts over).
  void Restart();
  // Closes the sibling and renames it over the target; CreateNew fails, and removes the
  // sibling, when the target exists.
  void MoveIn(Commit mode);

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& staged() const { return staged_; }
  uint64_t size() const { return size_; }

  static std::filesystem::path StagedPathOf(const std::filesystem::path& target);

 private:
  std::filesystem::path target_;
  std::filesystem::path staged_;
  internal::Descriptor fd_;
  uint64_t size_ = 0;
  bool done_ = false;
};

}  // namespace engine::io
