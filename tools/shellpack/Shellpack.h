#pragma once

#include <ostream>
#include <span>
#include <string>

#include "tools/shellpack/Command.h"

namespace shellpack {

// The command table; a new command is one more entry in Shellpack.cpp.
std::span<const Command> Commands();

// Runs `shellpack ARGS...` (ARGS without the program name) and returns the exit code.
int RunShellpack(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace shellpack
