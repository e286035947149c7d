#pragma once

#include "core/Manager.h"

namespace Norvane {

class SoundManager : public Manager {};

}  // namespace Norvane
