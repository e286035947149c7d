#pragma once

#include <stdexcept>

namespace platform {

// A platform SDK refused or failed a synchronous call. Reaches the calling script as a
// script error.
class SdkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
