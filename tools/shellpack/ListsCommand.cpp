/*
 * Hands ResourceFolderBuilder::Build to the shared runner, which does the argument check, the
 * printing and the exit codes.
 */
#include "tools/shellpack/ListsCommand.h"

#include "tools/shellpack/Command.h"
#include "tools/shellpack/ResourceFolderBuilder.h"

namespace shellpack {

int RunListsCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  return RunBuildCommand("lists", args, out, err, &ResourceFolderBuilder::Build);
}

}  // namespace shellpack
