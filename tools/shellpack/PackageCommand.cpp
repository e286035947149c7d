#include "tools/shellpack/PackageCommand.h"

#include <exception>

#include "tools/shellpack/Command.h"
#include "tools/shellpack/PackageBuilder.h"

namespace shellpack {

int RunPackageCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "usage: shellpack package CONTENT OUT\n";
    return kExitUsage;
  }
  try {
    for (const PackagedModel& m : PackageBuilder::Build(args[0], args[1]))
      out << "model " << m.name << ": " << m.files << " files, " << m.bytes << " bytes\n";
    out << "wrote " << args[1] << "\n";
    return kExitOk;
  } catch (const std::exception& e) {  // PackError, and anything unforeseen
    err << "shellpack package: " << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace shellpack
