#include "core/UtilCs.h"

#include <algorithm>
#include <filesystem>
#include <limits>

int32_t UtilCs::GetDirectoryLength(const std::string& dirPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dirPath, ec)) return 0;
  uint64_t total = 0;
  for (auto it = fs::recursive_directory_iterator(dirPath, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) total += it->file_size(ec);
  }
  return static_cast<int32_t>(
      std::min<uint64_t>(total, static_cast<uint64_t>(std::numeric_limits<int32_t>::max())));
}
