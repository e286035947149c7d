/*
 * Dispatches a command line through one constant table: the first argument selects an entry by
 * exact name, and that entry's handler does the work and supplies the exit code. The usage text is
 * printed from the same table, so a new entry is both runnable and listed.
 */
#include "tools/shellpack/Shellpack.h"

#include <algorithm>

#include "tools/shellpack/BundleCommand.h"
#include "tools/shellpack/ListsCommand.h"
#include "tools/shellpack/PackageCommand.h"

namespace shellpack {

namespace {

constexpr Command kCommands[] = {
    {"bundle", "DESCRIPTION.json OUTDIR",
     "build content bundles and the manifest bundle \"StreamingAssets\"", RunBundleCommand},
    {"package", "CONTENT OUT",
     "build a package: start scene, packaged content, bundles, files.txt and the Android index",
     RunPackageCommand},
    {"lists", "CONTENT OUT",
     "build a resource folder for an update server: Version.txt, each model's files.txt and "
     "the files",
     RunListsCommand},
};

void PrintUsage(std::ostream& err) {
  err << "usage: shellpack COMMAND ARGS...\ncommands:\n";
  for (const Command& c : kCommands)
    err << "  " << c.name << " " << c.arguments << "\n      " << c.summary << "\n";
}

}  // namespace

std::span<const Command> Commands() { return kCommands; }

int RunShellpack(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // The empty test must come first, since args[0] is read right after it. Both cases print the
  // usage to err, but only an explicit help request counts as success.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    PrintUsage(err);
    return args.empty() ? kExitUsage : kExitOk;
  }
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                         [&](const Command& c) { return c.name == args[0]; });
  if (it == std::end(kCommands)) {
    err << "shellpack: unknown command \"" << args[0] << "\"\n";
    PrintUsage(err);
    return kExitUsage;
  }
  // For "package A B" the handler receives just "A B"; their count is not checked here.
  return it->run(args.subspan(1), out, err);
}

}  // namespace shellpack
