#pragma once

#include <stdexcept>
#include <string>

namespace binding {

// A script failed: its message (with the script's position) and the stack
// traceback taken where it was raised. Thrown by every call from C++ into Lua.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(std::string message, std::string traceback)
      : std::runtime_error(message), traceback_(std::move(traceback)) {}

  std::string message() const { return what(); }
  const std::string& traceback() const { return traceback_; }

 private:
  std::string traceback_;
};

// Bad arguments to a bound function. Raised as a C++ exception inside binding
// functions and turned into a script error at the boundary.
class ArgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace binding
