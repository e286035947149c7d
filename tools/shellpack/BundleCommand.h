#pragma once

#include <ostream>
#include <span>
#include <string>

namespace shellpack {

// `shellpack bundle DESCRIPTION.json OUTDIR` (see BundleBuilder for the description).
int RunBundleCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace shellpack
