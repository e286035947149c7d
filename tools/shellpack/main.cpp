/*
 * Copies the arguments into strings that outlive the RunShellpack call.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/shellpack/Shellpack.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return shellpack::RunShellpack(args, std::cout, std::cerr);
}
