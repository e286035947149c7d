#include "core/FileMd5.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "core/Util.h"

namespace {

[[noreturn]] void Fail(const std::string& reason) {
  throw Md5FileError("md5file() fail, error:" + reason);
}

[[noreturn]] void FailWithErrno() { Fail(std::generic_category().message(errno)); }

// Closes the descriptor on every way out.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

// Left uninitialised: every byte hashed was read into it first.
FileMd5::FileMd5() : buffer_(std::make_unique_for_overwrite<char[]>(kBufferBytes)) {}

std::string FileMd5::Of(const std::string& file) {
  OpenFile in(file);
  if (in.fd() < 0) FailWithErrno();
  try {
    if (partial_) digest_.Reset();  // a read that failed left its bytes in
    partial_ = true;
    for (;;) {
      const ssize_t got = ::read(in.fd(), buffer_.get(), kBufferBytes);
      if (got < 0) {
        if (errno == EINTR) continue;
        FailWithErrno();
      }
      if (got == 0) break;
      digest_.Update(std::string_view(buffer_.get(), static_cast<size_t>(got)));
    }
    std::string hex = digest_.Hex();  // ready for the next file
    partial_ = false;
    return hex;
  } catch (const Md5FileError&) {
    throw;
  } catch (const std::runtime_error& e) {
    Fail(e.what());
  }
}
