#pragma once

#include "core/Manager.h"

// Timers in milliseconds and the per-frame list.
class TimerManager : public Manager {};
