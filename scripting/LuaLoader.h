#pragma once

#include "scripting/binding/ScriptLoader.h"

namespace Norvane {

// The script-file loader of the game's state: loose files from the search folders.
class LuaLoader : public binding::ScriptLoader {};

}  // namespace Norvane
