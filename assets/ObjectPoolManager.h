#pragma once

#include "core/Manager.h"

namespace Norvane {

// Named pools of inactive copies.
class ObjectPoolManager : public Manager {};

}  // namespace Norvane
