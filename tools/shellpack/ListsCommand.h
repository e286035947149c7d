#pragma once

#include <ostream>
#include <span>
#include <string>

namespace shellpack {

// `shellpack lists CONTENT OUT` (see ResourceFolderBuilder for the layout).
int RunListsCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace shellpack
