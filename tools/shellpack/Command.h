#pragma once

#include <exception>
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

// `shellpack NAME CONTENT OUT` for a builder that makes OUT from CONTENT: one line for each
// model it built (name, files, bytes), then the output's.
template <class Build>
int RunBuildCommand(std::string_view name, std::span<const std::string> args, std::ostream& out,
                    std::ostream& err, Build build) {
  if (args.size() != 2) {
    err << "usage: shellpack " << name << " CONTENT OUT\n";
    return kExitUsage;
  }
  try {
    for (const auto& m : build(args[0], args[1]))
      out << "model " << m.name << ": " << m.files << " files, " << m.bytes << " bytes\n";
    out << "wrote " << args[1] << "\n";
    return kExitOk;
  } catch (const std::exception& e) {  // PackError, and anything unforeseen
    err << "shellpack " << name << ": " << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace shellpack
