#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// What a fault route does to the answers for one path.
struct Fault {
  enum class Kind {
    Stall,     // the headers, then nothing until the client goes away
    Truncate,  // the full length announced, half the bytes sent, the connection dropped
    Corrupt,   // as many bytes as the file, every one inverted
    Fail,      // an error status instead of the file
  };
  Kind kind = Kind::Fail;
  int status = 0;  // Fail: the status answered
  int count = 0;   // Fail: the requests that fail before the file is served; 0 = every one
};

// The fault routes of a resource server, from its command line. Paths are relative to the
// served folder, as in the file lists ("common/files.txt"); one fault per path. An empty file
// has no bytes to stall, truncate or corrupt: it is served as it is.
class ResourceFaults {
 public:
  // The options this class takes, each with one value.
  static bool IsOption(std::string_view option);
  // Adds what `option` with `value` asks for:
  //   --stall PATH, --truncate PATH, --corrupt PATH, --fail PATH:STATUS[:COUNT] (STATUS 400 to
  //   599, COUNT from 1), --slow BYTES_PER_SECOND (every answer paced to that rate).
  // Throws std::invalid_argument with the reason.
  void Add(std::string_view option, std::string_view value);

  // The fault of `path`, or nothing.
  const Fault* For(const std::string& path) const;
  uint64_t bytesPerSecond() const { return bytesPerSecond_; }
  // One line per route ("fail common/files.txt:503:2"), paths in byte order, then "slow N".
  std::vector<std::string> Describe() const;

 private:
  std::map<std::string, Fault> routes_;
  uint64_t bytesPerSecond_ = 0;
};

}  // namespace devserver
