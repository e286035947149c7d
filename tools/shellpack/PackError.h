#pragma once

#include <stdexcept>

namespace shellpack {

// Input that shellpack cannot build from; the message names what and where.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace shellpack
