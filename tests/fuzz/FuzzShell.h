#pragma once

#include <string>
#include <string_view>

#include "tests/fixtures/ShellHarness.h"

namespace engine {
class Template;
}

namespace fuzz {

// A headless shell for one input: the engine on a manual clock, the shell's static state
// reset, and every component type that templates and scene files may name but "Main", whose
// creation hook starts the whole shell (and empties the data folder).
class FuzzShell : public fixtures::ShellHarness {
 public:
  FuzzShell();

  // Builds a copy of the template at the top level and runs a frame. A tree that does not
  // build must fail with SceneFileError and leave nothing behind.
  void Build(const engine::Template& tree);
};

// The bytes of a bundle holding one asset of that kind and name, whose entry holds `entry`.
std::string OneAssetBundle(std::string_view kind, std::string_view name, std::string_view entry);

}  // namespace fuzz
