#pragma once

#include "core/Manager.h"

// The settings file "Config.txt" as a table of texts.
class ConfigManager : public Manager {};
