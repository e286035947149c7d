#pragma once

#include "engine/animation/CurveData.h"

// Scripts name the engine's curve asset without its namespace.
using CurveData = engine::CurveData;
