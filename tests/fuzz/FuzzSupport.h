#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// What the fuzz targets share. Each target defines LLVMFuzzerTestOneInput; libFuzzer drives it
// in the fuzz preset, ReplayMain feeds it the kept inputs in every other build.
namespace fuzz {

// Ends the run when an invariant of the code under test fails: libFuzzer keeps the input as a
// crash, the replay names it.
[[noreturn]] void Fail(std::string_view what);
inline void Check(bool ok, std::string_view what) {
  if (!ok) Fail(what);
}

// The input as text bytes.
inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Reads the input front to back; past its end every read gives zero.
class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // The bytes not read yet.
  std::string_view Rest() const { return Bytes(data_ + at_, size_ - at_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A folder of this process under the system's temporary folder (TMPDIR), made on first use
// and removed at a normal exit.
const std::filesystem::path& ScratchFolder();
// Replaces the file with the bytes.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace fuzz
