/*
 * Runs the bundle build from the command line and turns a thrown std::exception into a message on
 * err and a failure code.
 */
#include "tools/shellpack/BundleCommand.h"

#include <exception>

#include "tools/shellpack/BundleBuilder.h"
#include "tools/shellpack/Command.h"

namespace shellpack {

int RunBundleCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "usage: shellpack bundle DESCRIPTION.json OUTDIR\n";
    return kExitUsage;
  }
  try {
    auto written = BundleBuilder::BuildFromFile(args[0], args[1]);
    // Reached only after the whole build succeeded, so a failed one prints no "wrote" lines.
    for (const auto& file : written) out << "wrote " << file.string() << "\n";
    return kExitOk;
  } catch (const std::exception& e) {  // PackError, and anything unforeseen
    err << "shellpack bundle: " << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace shellpack
