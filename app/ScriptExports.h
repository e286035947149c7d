#pragma once

#include <vector>

#include "scripting/LuaManager.h"

// Every class the scripts see, in registration order (bases before their subclasses).
std::vector<Norvane::LuaManager::Export> ScriptExports();
