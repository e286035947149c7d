#include "core/UtilCs.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/scene/SceneObject.h"

namespace fs = std::filesystem;

int32_t UtilCs::GetDirectoryLength(const std::string& dirPath) {
  constexpr uint64_t cap = std::numeric_limits<int32_t>::max();
  std::error_code ec;
  if (!fs::is_directory(dirPath, ec)) return 0;
  uint64_t total = 0;
  // Symbolic links to folders are listed but not followed; unreadable folders are skipped.
  fs::recursive_directory_iterator it(dirPath, fs::directory_options::skip_permission_denied, ec);
  for (fs::recursive_directory_iterator end; !ec && it != end && total < cap; it.increment(ec)) {
    std::error_code entryError;
    if (!it->is_regular_file(entryError)) continue;
    uint64_t size = it->file_size(entryError);
    if (!entryError) total += size;
  }
  return static_cast<int32_t>(std::min(total, cap));
}

void UtilCs::Recursive(const std::string& path, std::vector<std::string>& files) {
  std::vector<fs::path> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(path))
    entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> folders;
  for (const fs::path& entry : entries) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(entry, ec))) {
      folders.push_back(entry.string());
    } else if (fs::is_regular_file(entry, ec) && entry.extension() != ".meta") {
      std::string name = entry.string();
      std::replace(name.begin(), name.end(), '\\', '/');
      files.push_back(std::move(name));
    }
  }
  for (const std::string& folder : folders) Recursive(folder, files);
}

void UtilCs::SetActive(engine::SceneObject& obj, bool isShow) {
  if (obj.activeSelf() != isShow) obj.SetActive(isShow);
}
