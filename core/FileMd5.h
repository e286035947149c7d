#pragma once

#include <memory>
#include <string>

#include "core/Md5Digest.h"

// The MD5 of whole files, one after another, with one digest and one read buffer for them all:
// a diff reads thousands of small files, and setting both up again for each costs more than
// hashing a small file. Util::md5file is one use of it.
class FileMd5 {
 public:
  FileMd5();
  FileMd5(const FileMd5&) = delete;
  FileMd5& operator=(const FileMd5&) = delete;

  // 32 lower-case hex digits of the file's bytes. Throws Md5FileError with the system's reason
  // when the file cannot be opened or read.
  std::string Of(const std::string& file);

  static constexpr size_t kBufferBytes = 64 * 1024;

 private:
  Md5Digest digest_;
  std::unique_ptr<char[]> buffer_;
  bool partial_ = false;
};
