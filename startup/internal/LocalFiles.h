#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace startup_internal {

// What the folders of the data folder hold, each folder read once: the diff asks about every
// listed file, and one listing of a folder costs far less than a lookup of each name in it
// (most of a large list's names are missing). Answers as stat would, links followed. A folder
// whose names may match other than byte for byte (a case-insensitive file system), or that
// cannot be listed, is asked name by name.
class LocalFiles {
 public:
  enum class Kind { Missing, Regular, Folder, Other };

  LocalFiles() = default;
  LocalFiles(const LocalFiles&) = delete;
  LocalFiles& operator=(const LocalFiles&) = delete;

  // The file `name` (one path segment) in the absolute `folder`.
  Kind KindOf(std::string_view folder, std::string_view name);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct Listing {
    bool exact = false;  // names match byte for byte: one not listed is missing
    std::unordered_map<std::string, unsigned char, Hash, std::equal_to<>> types;  // d_type
  };

  const Listing& ListingOf(std::string_view folder);

  using Folders = std::unordered_map<std::string, Listing, Hash, std::equal_to<>>;
  Folders folders_;
  Folders::iterator last_ = folders_.end();  // lists come sorted: asked again next, likely
};

}  // namespace startup_internal
