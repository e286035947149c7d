#pragma once

#include <ostream>
#include <span>
#include <string>

namespace shellpack {

// `shellpack package CONTENT OUT` (see PackageBuilder for the layout).
int RunPackageCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace shellpack
