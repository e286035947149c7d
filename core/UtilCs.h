#pragma once

#include <cstdint>
#include <string>

// Folder helpers for the shell's own use.
class UtilCs {
 public:
  // Total bytes of the files under the folder, subfolders included (symlinked folders are
  // not followed), summed in 64 bits and saturated at the 32-bit limit; 0 when missing.
  static int32_t GetDirectoryLength(const std::string& dirPath);
};
