#pragma once

#include "scripting/binding/Class.h"

// What scripts make with Util.New(); it carries nothing.
struct UtilInstance {};

// Adds the scene half of Util's operations to its registration (wrap_Util.cpp).
binding::Class<UtilInstance>& AddUtilSceneOperations(binding::Class<UtilInstance>& util);
