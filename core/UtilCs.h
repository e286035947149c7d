#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

// Folder helpers for native code (not exported to scripts).
class UtilCs {
 public:
  // Bytes of every file under the folder (0 when it does not exist), capped at INT32_MAX.
  // Folders reached through symbolic links are not entered.
  static int32_t GetDirectoryLength(const std::string& dirPath);
  // Appends every file under `path` except ".meta" files, with "/" separators: a folder's
  // files by name, then its subfolders by name. Throws std::filesystem::filesystem_error
  // when `path` is not a readable folder.
  static void Recursive(const std::string& path, std::vector<std::string>& files);
  // Sets the object's own active flag when it differs.
  static void SetActive(engine::SceneObject& obj, bool isShow);
};
