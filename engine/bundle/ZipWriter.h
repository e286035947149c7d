#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds a zip archive in memory, the container of bundle files (used by the bundle builder
// and by tests). Entries are deflated and written in the order they were added, all with one
// fixed time stamp: the same entries always give the same bytes.
class ZipWriter {
 public:
  // Throws ZipError for a second entry of the same name.
  void Add(std::string name, std::string bytes);
  // The archive's bytes. Throws ZipError when libzip fails.
  std::string Finish() const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace engine
