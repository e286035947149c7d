#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace shellpack {

// One shellpack command: `shellpack NAME ARGS...`. A command gets the arguments after its
// name and returns the exit code: 0 done, 1 the input could not be built, 2 wrong usage.
struct Command {
  std::string_view name;
  std::string_view arguments;  // for the usage line, e.g. "DESCRIPTION.json OUTDIR"
  std::string_view summary;
  int (*run)(std::span<const std::string> args, std::ostream& out, std::ostream& err);
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace shellpack
