#include "tools/shellpack/ListsCommand.h"

#include <exception>

#include "tools/shellpack/Command.h"
#include "tools/shellpack/ResourceFolderBuilder.h"

namespace shellpack {

int RunListsCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "usage: shellpack lists CONTENT OUT\n";
    return kExitUsage;
  }
  try {
    for (const ResourceModel& m : ResourceFolderBuilder::Build(args[0], args[1]))
      out << "model " << m.name << ": " << m.files << " files, " << m.bytes << " bytes\n";
    out << "wrote " << args[1] << "\n";
    return kExitOk;
  } catch (const std::exception& e) {  // PackError, and anything unforeseen
    err << "shellpack lists: " << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace shellpack
