/*
 * Hands PackageBuilder::Build to the shared runner, which does the argument check, the printing
 * and the exit codes.
 */
#include "tools/shellpack/PackageCommand.h"

#include "tools/shellpack/Command.h"
#include "tools/shellpack/PackageBuilder.h"

namespace shellpack {

int RunPackageCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  return RunBuildCommand("package", args, out, err, &PackageBuilder::Build);
}

}  // namespace shellpack
